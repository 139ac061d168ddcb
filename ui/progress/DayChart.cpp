#include "DayChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <span>

#include "ChartLook.h"

namespace {

constexpr std::size_t DESCRIBED_DAYS = 14;
constexpr std::size_t SHOWN_AS_DOTS = 14;
// Date labels a narrow chart has room for.
constexpr int MOST_TICKS = 4;

}  // namespace

// Made with its chart: the view would make a default one of its own, which setChart() does not
// delete.
DayChart::DayChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("dayChart"));
    SetUpChart(*this, tr("日ごとの正解率と答えた数"));
    // A line's dots reach beyond the area its series marks as changed (a single day's dot wholly):
    // repainting only that area would leave pieces of the old dots on the screen.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    QChart* chart = this->chart();
    QFont small = font();
    small.setPointSize(8);
    chart->legend()->setFont(small);
    chart->legend()->setAlignment(Qt::AlignBottom);

    m_accuracy = new QLineSeries;
    m_accuracy->setName(tr("正解率"));
    m_accuracy->setColor(QColor(46, 160, 67));
    m_accuracy->setPointsVisible(true);
    m_answers = new QLineSeries;
    m_answers->setName(tr("答えた数"));
    m_answers->setColor(QColor(60, 110, 200));
    m_answers->setPointsVisible(true);
    chart->addSeries(m_accuracy);
    chart->addSeries(m_answers);

    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("M/d"));
    chart->addAxis(m_time, Qt::AlignBottom);
    m_time->setLabelsFont(small);
    m_accuracyAxis = NewPercentAxis(small);
    chart->addAxis(m_accuracyAxis, Qt::AlignLeft);
    m_answersAxis = new QValueAxis;
    m_answersAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_answersAxis, Qt::AlignRight);
    m_answersAxis->setLabelsFont(small);
    m_accuracy->attachAxis(m_time);
    m_accuracy->attachAxis(m_accuracyAxis);
    m_answers->attachAxis(m_time);
    m_answers->attachAxis(m_answersAxis);
    SetDays({});
}

void DayChart::SetDays(const std::vector<DayTally>& days)
{
    QList<QPointF> accuracy;
    QList<QPointF> answers;
    accuracy.reserve(static_cast<qsizetype>(days.size()));
    answers.reserve(static_cast<qsizetype>(days.size()));
    std::int64_t most = 0;
    for (const DayTally& day : days) {
        const auto x = static_cast<qreal>(DayMoment(day.day).toMSecsSinceEpoch());
        if (const auto share = day.tally.Accuracy())
            accuracy.append({x, *share * 100.0});
        answers.append({x, static_cast<qreal>(day.tally.total)});
        most = std::max(most, day.tally.total);
    }
    m_accuracy->replace(accuracy);
    m_answers->replace(answers);
    // A few days as dots one can point at, many as lines.
    const qreal marker = days.size() <= SHOWN_AS_DOTS ? 7 : 2;
    m_accuracy->setMarkerSize(marker);
    m_answers->setMarkerSize(marker);
    // A single day still gets a span around it; without days the axis shows the last week.
    const auto today = static_cast<std::int32_t>(QDate(1970, 1, 1).daysTo(QDate::currentDate()));
    const std::int32_t first = days.empty() ? today - 6 : days.front().day;
    const std::int32_t last = days.empty() ? today : days.back().day;
    const std::int32_t pad = first == last ? 1 : 0;
    m_time->setRange(DayMoment(first - pad), DayMoment(last + pad));
    m_time->setTickCount(std::clamp(last - first + 2 * pad + 1, 2, MOST_TICKS));
    m_answersAxis->setRange(0, std::max<qreal>(5, static_cast<qreal>(most) * 1.1));
    m_answersAxis->applyNiceNumbers();
    // The last days in words, for screen readers (and the end-to-end tests).
    QStringList described;
    const std::size_t shown = std::min<std::size_t>(days.size(), DESCRIBED_DAYS);
    for (const DayTally& day : std::span(days).last(shown)) {
        const QDate date = QDate(1970, 1, 1).addDays(day.day);
        described << tr("%1: %2 問、正解率 %3%")
                         .arg(date.toString(Qt::ISODate))
                         .arg(day.tally.total)
                         .arg(qRound(day.tally.Accuracy().value_or(0.0) * 100.0));
    }
    setAccessibleName(tr("日ごとの正解率と答えた数"));
    setAccessibleDescription(described.isEmpty() ? tr("答えなし") : described.join(tr("、")));
}
