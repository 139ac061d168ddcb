#include "TrainerHost.h"

#include <QDateTime>
#include <QScreen>
#include <QShortcut>

#include "SurveyedCells.h"
#include "TrainerWindow.h"
#include "VelmoraDlg.h"

namespace {

constexpr int GAP = 8;

// Below the dialog, else above, left or right of it, whichever the screen holds whole (the
// progress window takes the right first); the last when none does.
QPoint PlaceBeside(const QRect& dialog, const QSize& size, const QRect& area)
{
    const int x = std::clamp(dialog.left(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(dialog.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    const QPoint places[] = {
        {x, dialog.bottom() + 1 + GAP},
        {x, dialog.top() - GAP - size.height()},
        {dialog.left() - GAP - size.width(), y},
        {dialog.right() + 1 + GAP, y},
    };
    for (const QPoint& place : places) {
        if (area.contains(QRect(place, size)))
            return place;
    }
    return places[3];
}

}  // namespace

TrainerHost::TrainerHost(CVelmoraDlg& dialog, std::uint32_t seed)
    : m_dialog(dialog),
      m_shortcut(new QShortcut(QKeySequence(Qt::Key_F3), &dialog)),
      m_seed(seed)
{
    connect(m_shortcut, &QShortcut::activated, this, &TrainerHost::Toggle);
    connect(&dialog.Practice(), &PracticeRun::TrialEnded, this, &TrainerHost::OnTrialEnded);
    connect(&dialog.Practice(), &PracticeRun::Ended, this, &TrainerHost::OnEnded);
    connect(&dialog.Practice(), &PracticeRun::QuestionNotSounded, this, &TrainerHost::OnNotSounded);
    connect(&dialog.Practice(), &PracticeRun::SoundPaused, this, &TrainerHost::OnSoundPaused);
    connect(&dialog.Practice(), &PracticeRun::SoundResumed, this, &TrainerHost::OnSoundResumed);
}

TrainerHost::~TrainerHost()
{
    m_dialog.Practice().disconnect(this);
    delete m_shortcut;
    delete m_window;
}

void TrainerHost::SetKeeping(Keep keep, Load load)
{
    m_keep = std::move(keep);
    m_load = std::move(load);
}

void TrainerHost::Toggle()
{
    if (m_window && m_window->isVisible())
        m_window->close();
    else
        Open();
}

// The kept trials, asked for once, before the progress is first shown or used. They come on the
// history's answer, so neither F3 nor Start waits for the file.
void TrainerHost::Replay()
{
    if (m_replayed || m_loading || !m_load)
        return;
    m_loading = true;
    m_load([host = QPointer<TrainerHost>(this)](const std::vector<Answer>& kept) {
        if (host)
            host->OnLoaded(kept);
    });
}

void TrainerHost::OnLoaded(const std::vector<Answer>& kept)
{
    m_loading = false;
    m_replayed = true;
    m_progress = ReplayProgress(kept, m_picked);
    if (m_window) {
        m_window->ShowLoading(false);
        ShowProgress();
    }
}

// The figures, and whether a test is due now (not known before the kept trials come).
void TrainerHost::ShowProgress()
{
    m_window->ShowProgress(m_progress);
    m_window->ShowTestDue(!m_loading && !m_session &&
                          TestDue(m_progress.LastTestUtcMs(), QDateTime::currentMSecsSinceEpoch()));
}

void TrainerHost::SetFirstPitchClasses(const QList<int>& pitchClasses)
{
    if (m_session || m_loading || m_progress.Trials() > 0)
        return;
    m_picked.assign(pitchClasses.begin(), pitchClasses.end());
    m_progress = TrainerProgress::StartingWith(m_picked);
    if (m_window)
        ShowProgress();
}

void TrainerHost::Open()
{
    Replay();
    if (!m_window) {
        m_window = new TrainerWindow(&m_dialog);
        connect(m_window, &TrainerWindow::StartRequested, this, &TrainerHost::StartPractice);
        connect(m_window, &TrainerWindow::TestRequested, this, &TrainerHost::StartTest);
        connect(m_window, &TrainerWindow::TimbreChosen, this, &TrainerHost::SetTimbre);
        connect(m_window, &TrainerWindow::FirstPitchClassesChosen, this, &TrainerHost::SetFirstPitchClasses);
        connect(m_window, &TrainerWindow::StopRequested, &m_dialog.Practice(), &PracticeRun::Stop);
        connect(m_window, &TrainerWindow::Closed, &m_dialog.Practice(), &PracticeRun::Stop);
        if (const QScreen* screen = m_dialog.screen())
            m_window->move(PlaceBeside(m_dialog.frameGeometry(), m_window->size(), screen->availableGeometry()));
    }
    m_window->ShowLoading(m_loading);
    ShowProgress();
    m_window->show();
}

void TrainerHost::StartPractice()
{
    Start(PracticeSession::Kind::Training);
}

void TrainerHost::StartTest()
{
    Start(PracticeSession::Kind::Test);
}

void TrainerHost::Start(PracticeSession::Kind kind)
{
    if (m_session)
        return;
    Replay();
    if (m_loading)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    m_session.emplace(m_progress, kind, Moment{now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60, 0}, m_timbre,
                      &SurveyedOk, m_seed++);
    // The keys answer in the dialog, wherever the button was clicked.
    m_dialog.activateWindow();
    if (!m_dialog.Practice().Start(m_session->Id(), [this] { return m_session->Current(); })) {
        m_session.reset();
        return;
    }
    if (m_window) {
        m_window->ShowRunning(true, kind == PracticeSession::Kind::Test);
        m_window->ShowTestDue(false);
        m_window->ShowTestOnATrainedTimbre(m_session->OnATrainedTimbre());
    }
}

// The figures move only once a trial is final, and a test's only once the block ends: it gives no
// feedback, and a count moving with each answer would tell right from wrong.
void TrainerHost::OnTrialEnded(const FinishedTrial& outcome)
{
    if (!m_session)
        return;
    FinishedTrial kept = outcome;
    kept.trial = m_session->Commit(outcome.onset, outcome.trial.answeredNote, outcome.trial.answerMs);
    if (m_keep)
        m_keep(kept.trial);
    if (m_window) {
        if (kept.trial.mode != TrialMode::Test)
            ShowProgress();
        m_window->ShowOutcome(kept);
    }
}

// Not counted, and said once a session: a cell that stays silent would say it at every trial.
void TrainerHost::OnNotSounded()
{
    if (!m_session)
        return;
    m_session->NotSounded();
    if (m_window && m_session->NotSoundedCount() == 1)
        m_window->ShowNotSounded();
}

void TrainerHost::OnSoundPaused(SoundStatus status)
{
    if (m_window)
        m_window->ShowSoundPaused(status);
}

void TrainerHost::OnSoundResumed()
{
    if (m_window)
        m_window->ShowSoundResumed();
}

void TrainerHost::OnEnded()
{
    if (m_session) {
        m_session->End();
        m_session.reset();
    }
    if (m_window) {
        m_window->ShowRunning(false, false);
        m_window->ShowTestOnATrainedTimbre(false);
        ShowProgress();
    }
}
