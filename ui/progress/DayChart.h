#pragma once

#include <QChartView>
#include <vector>

#include "ProgressStats.h"

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// Accuracy (left scale, per cent) and the number of answers (right scale) of each day with
// answers, as two lines over the calendar.
class DayChart : public QChartView {
    Q_OBJECT

public:
    explicit DayChart(QWidget* parent = nullptr);

    void SetDays(const std::vector<DayTally>& days);

private:
    QLineSeries* m_accuracy = nullptr;
    QLineSeries* m_answers = nullptr;
    QDateTimeAxis* m_time = nullptr;
    QValueAxis* m_accuracyAxis = nullptr;
    QValueAxis* m_answersAxis = nullptr;
};
