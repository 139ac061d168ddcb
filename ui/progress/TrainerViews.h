#pragma once

#include <QWidget>

#include "TrainerProgress.h"

class MasteredChart;
class QLabel;
class QTableWidget;
class TestChart;

// The trainer's figures in the progress window, all from the trainer's own model: the level, the
// pitch classes mastered and the next one, each pitch class's accuracy within the window over its
// last answers and its median answer time, the pitch classes mastered per day, the tests against
// chance and the accuracy per instrument, training and tests apart.
class TrainerViews : public QWidget {
    Q_OBJECT

public:
    explicit TrainerViews(QWidget* parent = nullptr);

    void Show(const TrainerProgress& progress);

private:
    void ShowPitchClasses(const TrainerProgress& progress);
    void ShowTimbres(const TrainerProgress& progress);

    QLabel* m_level = nullptr;
    QLabel* m_mastered = nullptr;
    QLabel* m_next = nullptr;
    QTableWidget* m_pitchClasses = nullptr;
    QTableWidget* m_timbres = nullptr;
    MasteredChart* m_days = nullptr;
    TestChart* m_tests = nullptr;
};
