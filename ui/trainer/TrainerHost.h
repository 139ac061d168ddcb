#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "PracticeRun.h"
#include "PracticeSession.h"
#include "Timbres.h"
#include "TrainerProgress.h"
#include "TrainerWindow.h"

class CVelmoraDlg;
class QShortcut;

// The trainer beside the game: F3 on the dialog opens its window (made the first time, so the
// game's start makes nothing of it) and F3 again closes it. It keeps the learner's progress and
// runs practice sessions and tests (PracticeSession, which plans each trial and keeps it) through
// the dialog. Closing the window, F3 or Esc ends a session; the trials it finished stay.
class TrainerHost : public QObject {
    Q_OBJECT

public:
    // `dialog` outlives the host; the window is owned by it. `seed` seeds the sessions' draws.
    TrainerHost(CVelmoraDlg& dialog, std::uint32_t seed);
    ~TrainerHost() override;

    // Where the trials are kept: `keep` takes each finished one; `load` asks for the answers kept
    // before (ProgressKeeper::ReadTrainerAnswers), oldest first, and hands them to its argument
    // when they come, at once or later. The first F3 or Start asks, and the window shows it is
    // loading, with no session to start, until they come and are replayed (ReplayProgress).
    // Without them the progress lasts for this run.
    using Keep = std::function<void(const TrainerTrial&)>;
    using Loaded = std::function<void(const std::vector<Answer>&)>;
    using Load = std::function<void(Loaded loaded)>;
    void SetKeeping(Keep keep, Load load);

    void Toggle();
    TrainerWindow* Window() const { return m_window; }
    // The kept answers were asked for and have not come yet.
    bool Loading() const { return m_loading; }
    const TrainerProgress& Progress() const { return m_progress; }
    // The practice session or test block that runs, if any.
    std::optional<std::int64_t> OpenSessionId() const
    {
        return m_session ? std::optional<std::int64_t>(m_session->Id()) : std::nullopt;
    }
    // The instruments of the next practice sessions' questions (the window's choice).
    void SetTimbre(TimbreChoice timbre) { m_timbre = timbre; }
    // The learner's first pitch classes (the window's pick): taken only once the kept trials have
    // come and there are none, and while no session runs. Once a trial is kept they are its pitch
    // classes in play, and a replay of the kept trials starts from them (ReplayProgress).
    void SetFirstPitchClasses(const QList<int>& pitchClasses);
    // Starts a practice session, or a test block without feedback.
    void StartPractice();
    void StartTest();

private:
    void Replay();
    void OnLoaded(const std::vector<Answer>& kept);
    void ShowProgress();
    void Open();
    void Start(PracticeSession::Kind kind);
    void OnTrialEnded(const FinishedTrial& outcome);
    void OnNotSounded();
    void OnSoundPaused(SoundStatus status);
    void OnSoundResumed();
    void OnEnded();

    CVelmoraDlg& m_dialog;
    QPointer<QShortcut> m_shortcut;
    QPointer<TrainerWindow> m_window;
    TrainerProgress m_progress;
    TimbreChoice m_timbre = TimbreChoice::Piano;
    std::vector<int> m_picked;
    std::uint32_t m_seed;
    std::optional<PracticeSession> m_session;
    Keep m_keep;
    Load m_load;
    bool m_replayed = false;
    bool m_loading = false;
};
