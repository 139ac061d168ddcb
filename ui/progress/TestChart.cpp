#include "TestChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include "ChartLook.h"

namespace {

QString Percent(double share)
{
    return QStringLiteral("%1%").arg(qRound(share * 100.0));
}

qreal TestMoment(const TestResult& test)
{
    // A test block's session is named by the moment it began.
    return static_cast<qreal>(test.sessionId);
}

}  // namespace

// Made with its chart: the view would make a default one of its own, which setChart() does not
// delete.
TestChart::TestChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("testChart"));
    SetUpChart(*this, tr("テストの正解率 (フィードバックなし)"));
    QChart* chart = this->chart();
    QFont small = font();
    small.setPointSize(8);
    chart->legend()->setFont(small);
    chart->legend()->setAlignment(Qt::AlignBottom);

    m_results = new QLineSeries;
    m_results->setName(tr("テスト"));
    m_results->setColor(QColor(60, 110, 200));
    m_results->setPointsVisible(true);
    m_results->setMarkerSize(7);
    m_chance = new QLineSeries;
    m_chance->setName(tr("当て推量 (12 音から)"));
    m_chanceInPlay = new QLineSeries;
    m_chanceInPlay->setName(tr("当て推量 (出題中の音から)"));
    QPen chance(QColor(150, 150, 150));
    chance.setStyle(Qt::DashLine);
    chance.setWidthF(1.5);
    m_chance->setPen(chance);
    chance.setColor(QColor(214, 54, 64));
    m_chanceInPlay->setPen(chance);
    for (QLineSeries* series : {m_results, m_chanceInPlay, m_chance})
        chart->addSeries(series);

    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("M/d"));
    m_time->setLabelsFont(small);
    chart->addAxis(m_time, Qt::AlignBottom);
    QValueAxis* percent = NewPercentAxis(small);
    chart->addAxis(percent, Qt::AlignLeft);
    for (QLineSeries* series : {m_results, m_chanceInPlay, m_chance}) {
        series->attachAxis(m_time);
        series->attachAxis(percent);
    }
    SetTests({});
}

QString TestChart::Describe(const TestResult& test)
{
    return tr("%1: %2 / %3 正解 (%4)、当て推量なら %5 (12 音から) か %6 (出題中の %7 音から)")
        .arg(QDate(1970, 1, 1).addDays(test.day).toString(Qt::ISODate))
        .arg(test.right)
        .arg(test.trials)
        .arg(Percent(test.Accuracy().value_or(0.0)))
        .arg(Percent(TestResult::CHANCE))
        .arg(Percent(test.ChanceInPlay()))
        .arg(test.pitchClassesInPlay);
}

void TestChart::SetTests(const std::vector<TestResult>& tests)
{
    QList<QPointF> results;
    QList<QPointF> inPlay;
    QStringList described;
    for (const TestResult& test : tests) {
        if (const std::optional<double> accuracy = test.Accuracy())
            results.append({TestMoment(test), *accuracy * 100.0});
        inPlay.append({TestMoment(test), test.ChanceInPlay() * 100.0});
        described << Describe(test);
    }
    const std::int32_t today = Today();
    const std::int32_t first = tests.empty() ? today - 6 : tests.front().day;
    const std::int32_t last = tests.empty() ? today : tests.back().day;
    // A day's test lies anywhere in it: the axis reaches a day either side.
    SetDayRange(*m_time, first, last, 1);
    // One chance in twelve across the whole axis, the chance among the pitch classes in play at
    // each test.
    const qreal left = static_cast<qreal>(m_time->min().toMSecsSinceEpoch());
    const qreal right = static_cast<qreal>(m_time->max().toMSecsSinceEpoch());
    m_chance->replace({{left, TestResult::CHANCE * 100.0}, {right, TestResult::CHANCE * 100.0}});
    m_chanceInPlay->replace(inPlay);
    m_chanceInPlay->setPointsVisible(inPlay.size() == 1);
    m_results->replace(results);
    setAccessibleName(tr("テストの正解率 (フィードバックなし)"));
    setAccessibleDescription(described.isEmpty() ? tr("テストなし") : described.join(tr("、")));
}
