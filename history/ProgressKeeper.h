#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AnswerRecorder.h"
#include "HistoryOutcome.h"
#include "HistorySetting.h"
#include "ProgressStats.h"
#include "WeakNotes.h"

class HistoryStore;

// What the progress window speaks to: this run's answers (from the dialog's recorder, each once its
// question has ended), the history when it is kept, the weak-notes drill. It opens the history
// only when something needs it (the window's summary, the drill, an answer to store while it is
// kept), so the game's start reads nothing.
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
    // The weights the next Change draws with: none while the drill is off (the uniform draw). When
    // the history is kept, the drill's first weights come from the stored answers, read without
    // waiting for the file (a locked one is tried again each second): none until they come, and
    // DrillWeightsRead follows.
    std::optional<NoteWeights> NextDrawWeights();

    // This run's figures, from the questions that ended.
    ProgressSummary SessionSummary() const;

    // A trainer's trial or test trial (AnswerOfTrial), stored while the history is kept and held
    // for this run either way; it counts in none of the game's figures.
    void AddTrainerAnswer(const Answer& answer);
    // The stored trainer's trials when kept (this run's included), else this run's, oldest first,
    // for replaying the trainer's progress, to `read`: at once when not kept, else once the
    // history's thread has read them all. A file that cannot be read (locked) is tried again each
    // second until it can, so nothing waits for it and no replay starts from part of it.
    using AnswersRead = std::function<void(const std::vector<Answer>&)>;
    void ReadTrainerAnswers(AnswersRead read);
    // Every stored answer when kept (this run's included), else this run's. Waits for the file.
    ProgressSummary HistorySummary();
    // The same without waiting for the file (a locked one holds a read for seconds): the figures
    // last read, a fresh read asked for when answers were stored since; HistoryRead follows when
    // it comes. Nothing (nullopt) while the first read is under way. A file that cannot be read
    // (locked) leaves figures read whole as they are, else gives the answers waiting in memory,
    // and is tried again each second until it can be read.
    std::optional<ProgressSummary> LatestHistorySummary();
    // The trainer's trials the same way, read with those figures (this run's when not kept), oldest
    // first; a file that cannot be read leaves the trials read whole as they are, else gives this
    // run's.
    std::optional<std::vector<Answer>> LatestTrainerAnswers();

    using Done = std::function<void(const HistoryOutcome&)>;
    // The stored answers when kept (this run's included), else this run's, into `csvFile`; `done`
    // follows, on the history's thread's answer when kept.
    void ExportCsv(const QString& csvFile, Done done);
    // Deletes the stored history (file and folder), also while keeping is off; this run's answers
    // so far are not stored again.
    void DeleteHistory(Done done);
    QString HistoryFile() const;
    // How many of this run's answers the history file has not taken (locked, full, read-only), as
    // of the last read: lost if it still has not at the game's end.
    qint64 UnkeptAnswers() const { return Keep() ? m_unkept : 0; }

    HistoryStore* Store();  // made on first use
    // The history's end (HistoryStore::Finish), for an end that runs no destructor.
    void Finish();

signals:
    // A question with an answer ended (Change, or the game's end): the figures changed.
    void Answered();
    // Fresh figures of the kept history came, asked for by LatestHistorySummary.
    void HistoryRead();
    // A trainer's trial was added (AddTrainerAnswer).
    void TrainerAnswered();
    // The drill's weights came from the stored answers, asked for by NextDrawWeights.
    void DrillWeightsRead();

private:
    void OnAnswer(const Answer& answer, AnswerEvent event);
    void StoreEndedAnswers();
    void OnSummaryRead(const ProgressSummary& summary, const std::vector<Answer>& trainer, bool complete,
                       qint64 unkept);
    void AskForSummary();
    void AskIfStale();
    void SeedDrill();
    void OnDrillSeed(const std::vector<Answer>& stored, std::uint64_t reset, std::size_t ended);

    AnswerRecorder& m_recorder;
    int m_listener = -1;
    // How many of the recorder's answers (the first ones) are in the history or were deleted with it.
    std::size_t m_stored = 0;
    // This run's trainer's trials, and how many of the first ones are stored or were deleted.
    std::vector<Answer> m_trainerAnswers;
    std::size_t m_trainerStored = 0;
    QString m_historyFolder;
    HistorySetting m_setting;
    std::unique_ptr<HistoryStore> m_store;
    // The kept history's figures last read, and how many writes they include: m_writes counts every
    // change queued to the store. One read at a time is asked for, including m_asked writes.
    std::optional<ProgressSummary> m_history;
    // The trainer's trials, read with m_history, and how many writes they include: after a
    // deletion none, known without reading (a read would make the file again).
    std::optional<std::vector<Answer>> m_trainerHistory;
    std::uint64_t m_trainerHistoryWrites = 0;
    bool m_historyWhole = false;  // m_history was read from the file, not from memory alone
    std::uint64_t m_writes = 0;
    std::uint64_t m_historyWrites = 0;
    std::uint64_t m_asked = 0;
    // Raised by each deletion: a read asked for before one is of a history that is gone.
    std::uint64_t m_deletions = 0;
    std::uint64_t m_askedDeletions = 0;
    bool m_reading = false;
    qint64 m_unkept = 0;
    bool m_drill = false;
    bool m_drillSeeded = false;
    bool m_drillSeeding = false;
    // Raised whenever the drill's seed goes stale (a deletion, keeping turned on): a read asked for
    // before is dropped.
    std::uint64_t m_drillResets = 0;
    WeakNotes m_weakNotes;
};
