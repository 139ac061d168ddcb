#pragma once

#include <QWidget>

#include "PracticeRun.h"
#include "Timbres.h"
#include "TrainerProgress.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The trainer's window (F3): what the learner sees of the trainer's progress (the level, the
// pitch classes mastered, each pitch class's recent accuracy within the window and median answer
// time, the next pitch class, the accuracy per timbre and the tests), the last trial's feedback,
// the choice of instruments, and the buttons that start and end a practice session or a test. It
// only shows and asks: the host runs the session.
class TrainerWindow : public QWidget {
    Q_OBJECT

public:
    explicit TrainerWindow(QWidget* dialog);

    // Shows the figures of `progress`.
    void ShowProgress(const TrainerProgress& progress);
    // Shows what a trial came to, its right note named.
    void ShowOutcome(const FinishedTrial& outcome);
    void ShowRunning(bool running, bool test);
    // What the sound did to the session: a question that did not sound (said once a session by
    // the host), the session waiting for sound and why, the sound back.
    void ShowNotSounded();
    void ShowSoundPaused(SoundStatus status);
    void ShowSoundResumed();
    // The kept trials are being read: no session can start until they are replayed.
    void ShowLoading(bool loading);
    // A test is due (TestDue): its button stands out, with a line saying so.
    void ShowTestDue(bool due);
    // The test running is on a program training was played on, as every allowed one was.
    void ShowTestOnATrainedTimbre(bool trained);

signals:
    void StartRequested();
    void TestRequested();
    void StopRequested();
    void TimbreChosen(TimbreChoice timbre);
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_level = nullptr;
    QLabel* m_mastered = nullptr;
    QLabel* m_next = nullptr;
    QLabel* m_sessions = nullptr;
    QTableWidget* m_figures = nullptr;
    QLabel* m_timbres = nullptr;
    QLabel* m_tests = nullptr;
    QLabel* m_days = nullptr;
    QLabel* m_feedback = nullptr;
    QLabel* m_sound = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_testDue = nullptr;
    QLabel* m_testTimbre = nullptr;
    QComboBox* m_timbre = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_test = nullptr;
    bool m_running = false;
    bool m_loadingTrials = false;
};
