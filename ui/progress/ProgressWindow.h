#pragma once

#include <QWidget>

#include "ProgressView.h"

class AccuracyChart;
class ConfusionGrid;
class DayChart;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class TrainerViews;

// The learner's progress at a glance: the answers' count, accuracy, mean error and median time as
// numbers, the accuracy per note as bars, the confusion matrix as a coloured grid, accuracy and
// answers per day as lines; for this run or for the kept history. Below them the two settings
// (keep the history, the weak-notes drill), the CSV export and the deletion of the history.
class ProgressWindow : public QWidget, public ProgressView {
    Q_OBJECT

public:
    explicit ProgressWindow(ProgressSource& source, QWidget* dialog = nullptr);

    void Open() override;
    void Refresh() override;
    QWidget* Widget() override { return this; }

    // Where the window goes beside a dialog at `dialog` (its frame) on a screen's free `area`:
    // right of it, else left, else below, else above, whichever first holds `size`; the side
    // with the most room otherwise, the size cut to it; over the dialog at the area's right edge
    // where even that side is smaller than `least` (a strip narrower than the contents).
    static QRect PlaceBeside(const QRect& dialog, const QSize& size, const QRect& area, const QSize& least);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void OnKeepToggled(bool keep);
    void OnExport();
    void OnExportChosen(const QString& file);
    void Export();
    void OnDelete();
    void OnDeleteConfirmed();
    void ShowSummary(const ProgressSummary& summary);
    void ShowDrillShares();
    // A long job (the export, the deletion) or the first read of the history under way: the
    // window says so and its jobs' buttons wait.
    void ShowBusy();
    // Hides the open question, if any; false when none was open.
    bool HideQuestion();
    // The trainer's page beside the game's, once the learner has trials of the trainer.
    void ShowTrainer();

    ProgressSource& m_source;
    QWidget* m_dialog = nullptr;
    bool m_placed = false;
    QScrollArea* m_scroll = nullptr;

    QRadioButton* m_sessionScope = nullptr;
    QRadioButton* m_historyScope = nullptr;
    QLabel* m_answers = nullptr;
    QLabel* m_accuracy = nullptr;
    QLabel* m_firstKeyAccuracy = nullptr;  // the answers given on the first key sounded
    QLabel* m_meanError = nullptr;
    QLabel* m_medianTime = nullptr;
    AccuracyChart* m_noteChart = nullptr;
    ConfusionGrid* m_grid = nullptr;
    DayChart* m_dayChart = nullptr;
    QCheckBox* m_keep = nullptr;
    QCheckBox* m_drill = nullptr;
    QLabel* m_drillShares = nullptr;  // what the drill's next draw favours, while it is on
    QPushButton* m_export = nullptr;
    QPushButton* m_delete = nullptr;
    QWidget* m_confirmRow = nullptr;
    QPushButton* m_confirmDelete = nullptr;
    QPushButton* m_cancelDelete = nullptr;
    // The export's question whether to replace a file that exists, asked in the window itself.
    QWidget* m_replaceRow = nullptr;
    QLabel* m_replaceQuestion = nullptr;
    QPushButton* m_confirmReplace = nullptr;
    QPushButton* m_cancelReplace = nullptr;
    QString m_exportFile;
    QLabel* m_status = nullptr;
    QLabel* m_unkept = nullptr;
    int m_jobs = 0;
    bool m_reading = false;
    // The game's figures alone until the trainer has trials; then the two pages.
    QVBoxLayout* m_outer = nullptr;
    QTabWidget* m_pages = nullptr;
    TrainerViews* m_trainer = nullptr;
};
