#pragma once

#include <QChartView>
#include <vector>

#include "TrainerProgress.h"

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The trainer's tests over time, apart from the training: each test's share right within the
// window against two chances, a guess among the twelve keys and a guess among the pitch classes
// that test asked.
class TestChart : public QChartView {
    Q_OBJECT

public:
    explicit TestChart(QWidget* parent = nullptr);

    void SetTests(const std::vector<TestResult>& tests);
    // One test in words.
    static QString Describe(const TestResult& test);

    QLineSeries* Results() const { return m_results; }
    QLineSeries* ChanceOfTwelve() const { return m_chance; }
    QLineSeries* ChanceInPlay() const { return m_chanceInPlay; }

private:
    QLineSeries* m_results = nullptr;
    QLineSeries* m_chance = nullptr;
    QLineSeries* m_chanceInPlay = nullptr;
    QDateTimeAxis* m_time = nullptr;
};
