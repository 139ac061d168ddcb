#include "TrainerHost.h"

#include <QDateTime>
#include <QScreen>
#include <QShortcut>

#include "TrainerWindow.h"
#include "VelmoraDlg.h"

namespace {

constexpr int GAP = 8;

// Below the dialog where the screen has room, else above it.
QPoint PlaceUnder(const QRect& dialog, const QSize& size, const QRect& area)
{
    const int below = dialog.bottom() + 1 + GAP;
    const int y =
        below + size.height() <= area.bottom() + 1 ? below : std::max(area.top(), dialog.top() - GAP - size.height());
    const int x = std::clamp(dialog.left(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    return {x, y};
}

}  // namespace

TrainerHost::TrainerHost(CVelmoraDlg& dialog, std::uint32_t seed)
    : m_dialog(dialog),
      m_shortcut(new QShortcut(QKeySequence(Qt::Key_F3), &dialog)),
      m_planner(seed)
{
    connect(m_shortcut, &QShortcut::activated, this, &TrainerHost::Toggle);
    connect(&dialog.Practice(), &PracticeRun::TrialEnded, this, &TrainerHost::OnTrialEnded);
    connect(&dialog.Practice(), &PracticeRun::Ended, this, &TrainerHost::OnEnded);
}

TrainerHost::~TrainerHost()
{
    m_dialog.Practice().disconnect(this);
    delete m_shortcut;
    delete m_window;
}

void TrainerHost::Toggle()
{
    if (m_window && m_window->isVisible())
        m_window->close();
    else
        Open();
}

void TrainerHost::Open()
{
    if (!m_window) {
        m_window = new TrainerWindow(&m_dialog);
        connect(m_window, &TrainerWindow::StartRequested, this, &TrainerHost::StartPractice);
        connect(m_window, &TrainerWindow::TestRequested, this, &TrainerHost::StartTest);
        connect(m_window, &TrainerWindow::StopRequested, &m_dialog.Practice(), &PracticeRun::Stop);
        connect(m_window, &TrainerWindow::Closed, &m_dialog.Practice(), &PracticeRun::Stop);
        if (const QScreen* screen = m_dialog.screen())
            m_window->move(PlaceUnder(m_dialog.frameGeometry(), m_window->size(), screen->availableGeometry()));
    }
    m_window->ShowProgress(m_progress);
    m_window->show();
}

void TrainerHost::StartPractice()
{
    m_testing = false;
    // The keys answer in the dialog, wherever the button was clicked.
    m_dialog.activateWindow();
    if (m_dialog.Practice().Start(QDateTime::currentMSecsSinceEpoch(), [this] { return NextTrainingTrial(); }) &&
        m_window)
        m_window->ShowRunning(true, false);
}

void TrainerHost::StartTest()
{
    const TestPlan test = m_planner.PlanTest(m_progress, m_pool);
    m_testTrials.assign(test.trials.begin(), test.trials.end());
    if (m_testTrials.empty())
        return;
    m_testTrials.front().maskMs = test.leadMaskMs;
    m_testing = true;
    m_dialog.activateWindow();
    if (m_dialog.Practice().Start(QDateTime::currentMSecsSinceEpoch(), [this] { return NextTestTrial(); }) && m_window)
        m_window->ShowRunning(true, true);
}

TrialPlan TrainerHost::NextTrainingTrial()
{
    return m_planner.PlanTrial(m_progress, TimbreChoice::Piano, m_pool);
}

TrialPlan TrainerHost::NextTestTrial()
{
    const TrialPlan plan = m_testTrials.front();
    m_testTrials.pop_front();
    return plan;
}

// The figures move only once a trial is final; the last trial of a test ends it.
void TrainerHost::OnTrialEnded(const TrialOutcome& outcome)
{
    m_progress.Add(outcome.trial);
    if (m_window) {
        m_window->ShowProgress(m_progress);
        m_window->ShowOutcome(outcome);
    }
    if (m_testing && m_testTrials.empty())
        m_dialog.Practice().Stop();
}

void TrainerHost::OnEnded()
{
    m_testing = false;
    m_testTrials.clear();
    if (m_window)
        m_window->ShowRunning(false, false);
}
