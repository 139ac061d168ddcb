#pragma once

#include <QChartView>
#include <vector>

#include "TrainerProgress.h"

class QDateTimeAxis;
class QLineSeries;

// The trainer's pitch classes mastered by the end of each day practised, as a line over the
// calendar from 0 to 12.
class MasteredChart : public QChartView {
    Q_OBJECT

public:
    explicit MasteredChart(QWidget* parent = nullptr);

    void SetDays(const std::vector<DayMastered>& days);

private:
    QLineSeries* m_mastered = nullptr;
    QDateTimeAxis* m_time = nullptr;
};
