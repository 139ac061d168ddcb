#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "AnswerRecorder.h"
#include "HistorySetting.h"
#include "ProgressStats.h"
#include "WeakNotes.h"

class HistoryStore;

// What the progress window speaks to: this run's answers (from the dialog's recorder), the
// history when it is kept, the weak-notes drill. It opens the history only when something needs
// it (the window's summary, the drill, an answer to store while it is kept), so the game's start
// reads nothing.
class ProgressKeeper : public QObject {
    Q_OBJECT

public:
    // `recorder` outlives the keeper. `historyFolder` and `settingFile` empty: the default places.
    explicit ProgressKeeper(AnswerRecorder& recorder, QString historyFolder = {}, QString settingFile = {},
                            QObject* parent = nullptr);
    ~ProgressKeeper() override;

    // "keep my progress on this computer": the stored setting. Turning it on stores this run's
    // answers made so far too (each once, however often it is turned on); turning it off stops
    // storing but deletes nothing.
    bool Keep() const;
    void SetKeep(bool keep);

    // The weak-notes drill, off at each start (not stored).
    bool Drill() const { return m_drill; }
    void SetDrill(bool drill);
    // The weights the next Change draws with: none while the drill is off (the uniform draw).
    std::optional<NoteWeights> NextDrawWeights();

    ProgressSummary SessionSummary() const;
    // Every stored answer when kept (this run's included), else this run's.
    ProgressSummary HistorySummary();

    // The stored answers when kept (this run's included), else this run's; false and `error` when
    // the file cannot be written.
    bool ExportCsv(const QString& csvFile, QString& error);
    // Deletes the stored history (file and folder), also while keeping is off; this run's answers
    // so far are not stored again. False and `error` when the file cannot be removed.
    bool DeleteHistory(QString& error);
    QString HistoryFile() const;

    HistoryStore* Store();  // made on first use

signals:
    // After each Judge with a verdict (first answer or a later Judge of it).
    void Answered();

private:
    void OnAnswer(const Answer& answer, bool first);

    AnswerRecorder& m_recorder;
    int m_listener = -1;
    // How many of the recorder's answers (the first ones) are in the history or were deleted with it.
    std::size_t m_stored = 0;
    QString m_historyFolder;
    HistorySetting m_setting;
    std::unique_ptr<HistoryStore> m_store;
    bool m_drill = false;
    bool m_drillSeeded = false;
    WeakNotes m_weakNotes;
};
