#pragma once

#include <QString>
#include <optional>

#include "ProgressStats.h"
#include "WeakNotes.h"

class QWidget;

// What the progress window reads and changes: the figures of this run and of the kept history,
// the two settings, and the history's export and deletion. The game implements it; the window,
// which lives in a module of its own, sees nothing else of the game.
class ProgressSource {
public:
    virtual ~ProgressSource() = default;

    virtual ProgressSummary SessionSummary() = 0;
    // Every kept answer, this run's included; only asked for while Keep() holds.
    virtual ProgressSummary HistorySummary() = 0;
    virtual bool Keep() = 0;
    virtual void SetKeep(bool keep) = 0;
    virtual bool Drill() = 0;
    virtual void SetDrill(bool drill) = 0;
    // The weights the next Change draws with while the drill is on; none while it is off.
    virtual std::optional<NoteWeights> DrillWeights() = 0;
    // One row per answer: the kept history when it is kept, else this run's answers.
    virtual bool ExportCsv(const QString& file, QString& error) = 0;
    virtual bool DeleteHistory(QString& error) = 0;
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
inline constexpr const char* PROGRESS_VIEW_FACTORY = "velmora_create_progress_window_v2";
inline constexpr const char* PROGRESS_MODULE_FILE = "velmora-progress.so";
