#include "AccuracyChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include "ChartLook.h"
#include "NoteNames.h"

// Made with its chart: the view would make a default one of its own, which setChart() does not
// delete.
AccuracyChart::AccuracyChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("noteChart"));
    SetUpChart(*this, tr("音ごとの正解率"));
    QChart* chart = this->chart();
    chart->legend()->hide();
    // Each asked note's bar fills the scale, green for its right answers, pale red for the rest: a
    // note asked and always missed still shows, a note never asked stays empty.
    m_bars = new QBarSet(tr("正解"));
    m_bars->setColor(QColor(46, 160, 67));
    m_wrong = new QBarSet(tr("不正解"));
    m_wrong->setColor(QColor(240, 190, 192));
    m_wrong->setBorderColor(QColor(240, 190, 192));
    for (int key = 0; key < NOTE_COUNT; ++key) {
        m_bars->append(0.0);
        m_wrong->append(0.0);
    }
    auto* series = new QStackedBarSeries;
    series->append(m_bars);
    series->append(m_wrong);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto* notes = new QBarCategoryAxis;
    // A name of two words on two lines under its bar (the axis' labels are rich text).
    for (int key = 0; key < NOTE_COUNT; ++key)
        notes->append(StackedNoteName(key).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // Small enough for "ファ#" under its bar in a window beside the dialog.
    QFont small = font();
    small.setPointSize(7);
    notes->setLabelsFont(small);
    chart->addAxis(notes, Qt::AlignBottom);
    series->attachAxis(notes);
    QValueAxis* percent = NewPercentAxis(small);
    chart->addAxis(percent, Qt::AlignLeft);
    series->attachAxis(percent);
    connect(m_bars, &QBarSet::hovered, this, &AccuracyChart::OnHovered);
    connect(m_wrong, &QBarSet::hovered, this, &AccuracyChart::OnHovered);
    SetTallies({});
}

QString AccuracyChart::Describe(int key, const Tally& tally)
{
    const auto accuracy = tally.Accuracy();
    if (!accuracy)
        return tr("%1: 答えなし").arg(NoteName(key));
    return tr("%1: %2 問中 %3 問正解 (%4%)")
        .arg(NoteName(key))
        .arg(tally.total)
        .arg(tally.right)
        .arg(qRound(*accuracy * 100.0));
}

void AccuracyChart::SetTallies(const std::array<Tally, NOTE_COUNT>& tallies)
{
    m_tallies = tallies;
    QStringList answered;
    for (int key = 0; key < NOTE_COUNT; ++key) {
        const Tally& tally = tallies[static_cast<std::size_t>(key)];
        const double right = tally.Accuracy().value_or(0.0) * 100.0;
        m_bars->replace(key, right);
        m_wrong->replace(key, tally.total ? 100.0 - right : 0.0);
        if (tally.total)
            answered << Describe(key, tally);
    }
    // Read by screen readers (and the end-to-end tests): the bars in words.
    setAccessibleName(tr("音ごとの正解率"));
    setAccessibleDescription(answered.isEmpty() ? tr("答えなし") : answered.join(tr("、")));
}

void AccuracyChart::OnHovered(bool status, int index)
{
    if (!status || index < 0 || index >= NOTE_COUNT) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), Describe(index, m_tallies[static_cast<std::size_t>(index)]), this);
}
