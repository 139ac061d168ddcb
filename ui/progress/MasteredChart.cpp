#include "MasteredChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <span>

#include "ChartLook.h"

namespace {

constexpr std::size_t DESCRIBED_DAYS = 14;
constexpr std::size_t SHOWN_AS_DOTS = 14;

}  // namespace

// Made with its chart: the view would make a default one of its own, which setChart() does not
// delete.
MasteredChart::MasteredChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("masteredChart"));
    SetUpChart(*this, tr("日ごとの習得した音の数"));
    QChart* chart = this->chart();
    chart->legend()->hide();
    QFont small = font();
    small.setPointSize(8);

    m_mastered = new QLineSeries;
    m_mastered->setName(tr("習得した音"));
    m_mastered->setColor(QColor(46, 160, 67));
    m_mastered->setPointsVisible(true);
    chart->addSeries(m_mastered);
    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("M/d"));
    m_time->setLabelsFont(small);
    chart->addAxis(m_time, Qt::AlignBottom);
    auto* count = new QValueAxis;
    count->setRange(0, PITCH_CLASS_COUNT);
    count->setTickCount(PITCH_CLASS_COUNT / 3 + 1);
    count->setLabelFormat(QStringLiteral("%d"));
    count->setLabelsFont(small);
    chart->addAxis(count, Qt::AlignLeft);
    m_mastered->attachAxis(m_time);
    m_mastered->attachAxis(count);
    SetDays({});
}

void MasteredChart::SetDays(const std::vector<DayMastered>& days)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(days.size()));
    for (const DayMastered& day : days)
        points.append({static_cast<qreal>(DayMoment(day.day).toMSecsSinceEpoch()), static_cast<qreal>(day.mastered)});
    m_mastered->replace(points);
    m_mastered->setMarkerSize(days.size() <= SHOWN_AS_DOTS ? 7 : 2);
    const std::int32_t today = Today();
    SetDayRange(*m_time, days.empty() ? today - 6 : days.front().day, days.empty() ? today : days.back().day, 0);
    // The last days in words, for screen readers (and the end-to-end tests).
    QStringList described;
    const std::size_t shown = std::min<std::size_t>(days.size(), DESCRIBED_DAYS);
    for (const DayMastered& day : std::span(days).last(shown))
        described << tr("%1: %2 音").arg(QDate(1970, 1, 1).addDays(day.day).toString(Qt::ISODate)).arg(day.mastered);
    setAccessibleName(tr("日ごとの習得した音の数"));
    setAccessibleDescription(described.isEmpty() ? tr("練習なし") : described.join(tr("、")));
}
