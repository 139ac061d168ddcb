#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>

#include "PracticeRun.h"
#include "Timbres.h"
#include "TrainerProgress.h"
#include "TrainerWindow.h"
#include "TrialPlanner.h"

class CVelmoraDlg;
class QShortcut;

// The trainer beside the game: F3 on the dialog opens its window (made the first time, so the
// game's start makes nothing of it) and F3 again closes it. It keeps the learner's progress, draws
// each trial's plan and runs practice sessions and tests through the dialog. Closing the window,
// F3 or Esc ends a session; the trials it finished stay.
class TrainerHost : public QObject {
    Q_OBJECT

public:
    // `dialog` outlives the host; the window is owned by it.
    TrainerHost(CVelmoraDlg& dialog, std::uint32_t seed);
    ~TrainerHost() override;

    void Toggle();
    TrainerWindow* Window() const { return m_window; }
    const TrainerProgress& Progress() const { return m_progress; }
    // Starts a practice session, or a test block of TEST_TRIALS trials without feedback.
    void StartPractice();
    void StartTest();

private:
    void Open();
    void OnTrialEnded(const TrialOutcome& outcome);
    void OnEnded();
    TrialPlan NextTrainingTrial();
    TrialPlan NextTestTrial();

    CVelmoraDlg& m_dialog;
    QPointer<QShortcut> m_shortcut;
    QPointer<TrainerWindow> m_window;
    TrainerProgress m_progress;
    TrialPlanner m_planner;
    TimbrePool m_pool;
    std::deque<TrialPlan> m_testTrials;
    bool m_testing = false;
};
