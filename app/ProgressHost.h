#pragma once

#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ProgressView.h"

class ProgressKeeper;

// The game's side of the progress window: F2 on the dialog opens it, made the first time from the
// progress module, so the game's start loads neither it nor Qt Charts. It shows the keeper's
// figures and follows each Judge.
class ProgressHost : public QObject, private ProgressSource {
    Q_OBJECT

public:
    // Finds the window's factory, or says in `error` why there is none.
    using FactoryLoader = std::function<ProgressViewFactory(std::string& error)>;
    // Whether a window made is still on the screen: another client may have destroyed it.
    using WindowCheck = std::function<bool(const QWidget& window)>;

    // `keeper` and `dialog` outlive the host; the window is owned by `dialog`.
    ProgressHost(ProgressKeeper& keeper, QWidget* dialog, FactoryLoader loader);
    ~ProgressHost() override;

    // Open asks `exists` before it shows the window again, and makes a new one where it is gone.
    void SetWindowCheck(WindowCheck exists) { m_exists = std::move(exists); }
    // Shows the window, making it first; a window that cannot be made is one stderr line, once.
    void Open();
    // The window once made (and not yet destroyed with the dialog).
    ProgressView* View() const { return m_widget ? m_view : nullptr; }
    // The trainer's practice session that runs, if any: its end is not judged in the figures yet,
    // and a test block shows nothing of its answers until it ends.
    using OpenSession = std::function<std::optional<std::int64_t>()>;
    void SetOpenSession(OpenSession open) { m_openSession = std::move(open); }
    // A practice session ended: the window shows what it came to.
    void SessionEnded() { RefreshView(); }
    // Drops `window`, whose native window another client destroyed, if it is still the one shown:
    // the next Open makes a new one.
    void Forget(const QWidget* window);

signals:
    // A new window was made; it lives until the dialog goes or Forget.
    void WindowMade(QWidget* window);

private:
    void RefreshView();
    ProgressSummary SessionSummary() override;
    std::optional<ProgressSummary> HistorySummary() override;
    bool Keep() override;
    void SetKeep(bool keep) override;
    bool Drill() override;
    void SetDrill(bool drill) override;
    std::optional<NoteWeights> DrillWeights() override;
    void ExportCsv(const QString& file, Done done) override;
    void DeleteHistory(Done done) override;
    QString HistoryFolder() override;
    qint64 UnkeptAnswers() override;
    std::optional<TrainerProgress> TrainerFigures() override;

    ProgressKeeper& m_keeper;
    QWidget* m_dialog;
    FactoryLoader m_loader;
    OpenSession m_openSession;
    WindowCheck m_exists;
    QPointer<QShortcut> m_shortcut;
    bool m_loadFailed = false;
    ProgressView* m_view = nullptr;
    QPointer<QWidget> m_widget;
};
