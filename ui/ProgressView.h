#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ProgressStats.h"
#include "TrainerProgress.h"
#include "WeakNotes.h"

class QWidget;

// What the progress window reads and changes: the figures of this run and of the kept history,
// the two settings, and the history's export and deletion. The game implements it; the window,
// which lives in a module of its own, sees nothing else of the game.
class ProgressSource {
public:
    virtual ~ProgressSource() = default;

    virtual ProgressSummary SessionSummary() = 0;
    // Every kept answer, this run's included; only asked for while Keep() holds. Nothing while
    // the history is still being read: the window's Refresh follows once it is.
    virtual std::optional<ProgressSummary> HistorySummary() = 0;
    virtual bool Keep() = 0;
    virtual void SetKeep(bool keep) = 0;
    virtual bool Drill() = 0;
    virtual void SetDrill(bool drill) = 0;
    // The weights the next Change draws with while the drill is on; none while it is off.
    virtual std::optional<NoteWeights> DrillWeights() = 0;
    // The long jobs run off the UI thread; `done` comes later on it with what failed, in the game's
    // language, or an empty text when the job succeeded.
    using Done = std::function<void(const QString& failure)>;
    // One row per answer: the kept history when it is kept, else this run's answers.
    virtual void ExportCsv(const QString& file, Done done) = 0;
    virtual void DeleteHistory(Done done) = 0;
    // The folder the history is kept in, as the player reads it (~/.local/share/velmora/), or
    // empty where there is none.
    virtual QString HistoryFolder() = 0;
    // How many of this run's answers the kept history has not taken yet (its file locked, full or
    // read-only): lost if it still has not when the game ends.
    virtual qint64 UnkeptAnswers() = 0;
    // The trainer's progress as the trainer's own model replays it from the final trials (the kept
    // ones when the history is kept, else this run's), the practice session that runs left open;
    // none while the kept trials are being read (Refresh follows). No trials: the trainer was
    // never used.
    virtual std::optional<TrainerProgress> TrainerFigures() = 0;
};

// The progress window as the dialog sees it.
class ProgressView {
public:
    virtual ~ProgressView() = default;

    // Shows the window (beside the dialog the first time) without taking the keyboard from it.
    virtual void Open() = 0;
    // An answer was made or judged again: the window shows the new figures.
    virtual void Refresh() = 0;
    // The window itself, for tests and for its owner.
    virtual QWidget* Widget() = 0;
};

// The module's one export: makes the window for `source` as a top-level window owned by `dialog`
// (so the dialog's modal run does not block its input). A version goes up whenever an interface
// above changes.
using ProgressViewFactory = ProgressView* (*)(ProgressSource& source, QWidget* dialog);
inline constexpr const char* PROGRESS_VIEW_FACTORY = "velmora_create_progress_window_v3";
inline constexpr const char* PROGRESS_MODULE_FILE = "velmora-progress.so";
