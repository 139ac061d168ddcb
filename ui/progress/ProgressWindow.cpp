#include "ProgressWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <numeric>

#include "AccuracyChart.h"
#include "ConfusionGrid.h"
#include "DayChart.h"
#include "NoteNames.h"
#include "TrainerViews.h"

namespace {

// Between the dialog's frame and the window's.
constexpr int GAP = 8;
// Narrow enough to stand beside the dialog on a 1600-pixel screen.
const QSize PREFERRED_SIZE(640, 760);
// Less height than this beside the dialog is of no use, nor less width than the contents': the
// window goes over the dialog instead.
constexpr int LEAST_HEIGHT = 240;

QLabel* MakeFigure(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

ProgressWindow::ProgressWindow(ProgressSource& source, QWidget* dialog)
    : QWidget(dialog, Qt::Window),
      m_source(source),
      m_dialog(dialog)
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(tr("Velmora の成績"));
    // Opening it leaves the keyboard with the game: letters typed go on playing the keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (dialog) {
        setFont(dialog->font());
        setWindowIcon(dialog->windowIcon());
    }
    CreateControls();
}

void ProgressWindow::CreateControls()
{
    auto* content = new QWidget(this);
    m_sessionScope = new QRadioButton(tr("この回(&R)"), content);
    m_sessionScope->setObjectName(QStringLiteral("sessionScope"));
    m_historyScope = new QRadioButton(tr("保存した記録すべて(&A)"), content);
    m_historyScope->setObjectName(QStringLiteral("historyScope"));
    m_sessionScope->setChecked(true);
    m_answers = MakeFigure(content, "answerCount");
    m_accuracy = MakeFigure(content, "accuracy");
    m_firstKeyAccuracy = MakeFigure(content, "firstKeyAccuracy");
    m_firstKeyAccuracy->setToolTip(
        tr("1 つ目に鳴らした鍵盤で答えた問題の正解率。鍵盤を次々に試して合わせても上がりません。"));
    m_meanError = MakeFigure(content, "meanError");
    m_medianTime = MakeFigure(content, "medianTime");
    QFont big = m_answers->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    for (QLabel* figure : {m_answers, m_accuracy, m_meanError, m_medianTime})
        figure->setFont(big);

    m_noteChart = new AccuracyChart(content);
    m_noteChart->setMinimumSize(380, 180);
    m_dayChart = new DayChart(content);
    m_dayChart->setMinimumSize(150, 240);
    m_grid = new ConfusionGrid(content);
    m_grid->setFixedSize(m_grid->sizeHint());
    auto* gridTitle = new QLabel(tr("取り違え (縦: 問題の音、横: 答えた音)"), content);

    m_keep = new QCheckBox(tr("この端末に成績を保存する(&K)"), content);
    m_keep->setObjectName(QStringLiteral("keepHistory"));
    const QString folder = m_source.HistoryFolder();
    m_keep->setToolTip(folder.isEmpty() ? tr("ホームフォルダーがないため、記録はこの回の間だけ残ります。")
                                        : tr("答えるたびに %1 に記録します。切っても記録は消えません。").arg(folder));
    m_drill = new QCheckBox(tr("苦手な音を多めに出題する(&W)"), content);
    m_drill->setObjectName(QStringLiteral("weakNotesDrill"));
    m_drill->setToolTip(tr("最近まちがえた音や、まだ出ていない音が「変更」で出やすくなります。"));
    m_drillShares = MakeFigure(content, "drillShares");
    m_drillShares->setWordWrap(true);
    m_drillShares->hide();
    m_export = new QPushButton(tr("CSV に書き出す(&E)…"), content);
    m_export->setObjectName(QStringLiteral("exportCsv"));
    m_delete = new QPushButton(tr("記録を削除(&D)…"), content);
    m_delete->setObjectName(QStringLiteral("deleteHistory"));
    // The deletion asks first, in the window itself: nothing modal stops the game meanwhile.
    m_confirmRow = new QWidget(content);
    auto* question = new QLabel(tr("保存した記録をすべて削除しますか？ 元には戻せません。"), m_confirmRow);
    m_confirmDelete = new QPushButton(tr("削除する(&Y)"), m_confirmRow);
    m_confirmDelete->setObjectName(QStringLiteral("confirmDelete"));
    m_cancelDelete = new QPushButton(tr("やめる(&N)"), m_confirmRow);
    m_cancelDelete->setObjectName(QStringLiteral("cancelDelete"));
    auto* confirm = new QHBoxLayout(m_confirmRow);
    confirm->setContentsMargins(0, 0, 0, 0);
    confirm->addWidget(question);
    confirm->addStretch();
    confirm->addWidget(m_confirmDelete);
    confirm->addWidget(m_cancelDelete);
    m_confirmRow->hide();
    // Not the chooser's own question, which would be modal and stop the game's keys and Esc.
    m_replaceRow = new QWidget(content);
    m_replaceQuestion = new QLabel(m_replaceRow);
    m_replaceQuestion->setWordWrap(true);
    m_confirmReplace = new QPushButton(tr("置き換える(&O)"), m_replaceRow);
    m_confirmReplace->setObjectName(QStringLiteral("confirmReplace"));
    m_cancelReplace = new QPushButton(tr("やめる(&N)"), m_replaceRow);
    m_cancelReplace->setObjectName(QStringLiteral("cancelReplace"));
    auto* replace = new QHBoxLayout(m_replaceRow);
    replace->setContentsMargins(0, 0, 0, 0);
    replace->addWidget(m_replaceQuestion, 1);
    replace->addWidget(m_confirmReplace);
    replace->addWidget(m_cancelReplace);
    m_replaceRow->hide();
    for (QPushButton* button : {m_export, m_delete, m_confirmDelete, m_cancelDelete, m_confirmReplace, m_cancelReplace})
        button->setAutoDefault(false);
    m_status = new QLabel(content);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_unkept = new QLabel(content);
    m_unkept->setObjectName(QStringLiteral("unkept"));
    m_unkept->setWordWrap(true);
    m_unkept->hide();

    auto* scopes = new QHBoxLayout;
    scopes->addWidget(m_sessionScope);
    scopes->addWidget(m_historyScope);
    scopes->addStretch();
    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(24);
    figures->addWidget(m_answers, 0, 0);
    figures->addWidget(m_accuracy, 0, 1);
    figures->addWidget(m_firstKeyAccuracy, 0, 2);
    figures->addWidget(m_meanError, 1, 0);
    figures->addWidget(m_medianTime, 1, 1);
    figures->setColumnStretch(3, 1);
    // The bars across the window; below them the grid and the days side by side.
    auto* charts = new QGridLayout;
    charts->addWidget(m_noteChart, 0, 0, 1, 2);
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(gridTitle);
    gridColumn->addWidget(m_grid);
    gridColumn->addStretch();
    charts->addLayout(gridColumn, 1, 0);
    charts->addWidget(m_dayChart, 1, 1);
    charts->setColumnStretch(1, 1);
    auto* settings = new QGridLayout;
    settings->addWidget(m_keep, 0, 0);
    settings->addWidget(m_drill, 1, 0);
    settings->addWidget(m_drillShares, 2, 0, 1, 3);
    settings->setColumnStretch(1, 1);
    settings->addWidget(m_export, 0, 2);
    settings->addWidget(m_delete, 1, 2);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(scopes);
    layout->addLayout(figures);
    layout->addLayout(charts, 1);
    layout->addLayout(settings);
    layout->addWidget(m_confirmRow);
    layout->addWidget(m_replaceRow);
    layout->addWidget(m_unkept);
    layout->addWidget(m_status);

    // A small screen beside the dialog may leave less room than the contents want.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->addWidget(m_scroll);

    connect(m_sessionScope, &QRadioButton::toggled, this, &ProgressWindow::Refresh);
    connect(m_keep, &QCheckBox::toggled, this, &ProgressWindow::OnKeepToggled);
    connect(m_drill, &QCheckBox::toggled, this, [this](bool drill) {
        m_source.SetDrill(drill);
        ShowDrillShares();
    });
    connect(m_export, &QPushButton::clicked, this, &ProgressWindow::OnExport);
    connect(m_delete, &QPushButton::clicked, this, &ProgressWindow::OnDelete);
    connect(m_confirmDelete, &QPushButton::clicked, this, &ProgressWindow::OnDeleteConfirmed);
    connect(m_cancelDelete, &QPushButton::clicked, m_confirmRow, &QWidget::hide);
    connect(m_confirmReplace, &QPushButton::clicked, this, &ProgressWindow::Export);
    connect(m_cancelReplace, &QPushButton::clicked, m_replaceRow, &QWidget::hide);
}

QRect ProgressWindow::PlaceBeside(const QRect& dialog, const QSize& size, const QRect& area, const QSize& least)
{
    struct Side {
        QRect room;
        bool horizontal;  // beside the dialog (left or right) rather than above or below it
    };
    const std::array<Side, 4> sides = {{
        {QRect(QPoint(dialog.right() + 1 + GAP, area.top()), area.bottomRight()), true},
        {QRect(area.topLeft(), QPoint(dialog.left() - 1 - GAP, area.bottom())), true},
        {QRect(QPoint(area.left(), dialog.bottom() + 1 + GAP), area.bottomRight()), false},
        {QRect(area.topLeft(), QPoint(area.right(), dialog.top() - 1 - GAP)), false},
    }};
    const auto fitted = [&](const Side& side) {
        const QSize cut = size.boundedTo(side.room.size().expandedTo({0, 0}));
        QPoint at = side.room.topLeft();
        // Level with the dialog where the room allows, else as near as it does.
        if (side.horizontal)
            at.setY(std::clamp(dialog.top(), side.room.top(),
                               std::max(side.room.top(), side.room.bottom() + 1 - cut.height())));
        else
            at.setX(std::clamp(dialog.left(), side.room.left(),
                               std::max(side.room.left(), side.room.right() + 1 - cut.width())));
        if (side.room.left() == area.left() && side.horizontal)
            at.setX(side.room.right() + 1 - cut.width());
        if (side.room.top() == area.top() && !side.horizontal)
            at.setY(side.room.bottom() + 1 - cut.height());
        return QRect(at, cut);
    };
    for (const Side& side : sides) {
        if (side.room.width() >= size.width() && side.room.height() >= size.height())
            return fitted(side);
    }
    const auto shown = [&](const Side& side) {
        const QRect r = fitted(side);
        return static_cast<qint64>(std::max(0, r.width())) * std::max(0, r.height());
    };
    const QRect roomiest = fitted(*std::max_element(sides.begin(), sides.end(),
                                                    [&](const Side& a, const Side& b) { return shown(a) < shown(b); }));
    if (roomiest.width() >= least.width() && roomiest.height() >= least.height())
        return roomiest;
    // A small screen: over the dialog at the screen's right edge, as much of it as fits.
    const QSize cut = size.boundedTo(area.size());
    return QRect(QPoint(area.right() + 1 - cut.width(), area.top()), cut);
}

void ProgressWindow::Open()
{
    const bool keep = m_source.Keep();
    {
        const QSignalBlocker blocker(m_keep);
        m_keep->setChecked(keep);
    }
    {
        const QSignalBlocker blocker(m_drill);
        m_drill->setChecked(m_source.Drill());
    }
    m_historyScope->setEnabled(keep);
    // A question left open when the window closed is not asked again unbidden.
    if (!isVisible())
        HideQuestion();
    if (!m_placed) {
        // A kept history is what a learner opens the window for; the choice holds from then on.
        const QSignalBlocker blockHistory(m_historyScope);
        const QSignalBlocker blockSession(m_sessionScope);
        (keep ? m_historyScope : m_sessionScope)->setChecked(true);
    }
    Refresh();
    if (!m_placed) {
        m_placed = true;
        const QScreen* screen = m_dialog ? m_dialog->screen() : this->screen();
        const QRect frame = m_dialog ? m_dialog->frameGeometry() : QRect();
        // The contents' width and a scroll bar down, where the height is cut.
        const QSize least(m_scroll->widget()->minimumSizeHint().width() +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll),
                          LEAST_HEIGHT);
        // The pages' tabs above the figures take their own room.
        const QSize preferred = PREFERRED_SIZE + QSize(0, m_pages ? m_pages->tabBar()->sizeHint().height() : 0);
        const QRect place = screen && m_dialog ? PlaceBeside(frame, preferred, screen->availableGeometry(), least)
                                               : QRect({}, preferred);
        resize(place.size().expandedTo(minimumSizeHint().boundedTo({320, 240})));
        move(place.topLeft());
    }
    show();
    raise();
}

void ProgressWindow::Refresh()
{
    if (!isVisible() && m_placed)
        return;
    const bool history = m_historyScope->isChecked() && m_historyScope->isEnabled();
    const std::optional<ProgressSummary> summary = history ? m_source.HistorySummary() : m_source.SessionSummary();
    m_reading = !summary;
    const qint64 unkept = m_source.Keep() ? m_source.UnkeptAnswers() : 0;
    m_unkept->setText(tr("まだ保存できていない答え: %1 (ファイルが使えるようになりしだい保存します。"
                         "ゲームを終えるまでに保存できなければ失われます)")
                          .arg(unkept));
    m_unkept->setVisible(unkept > 0);
    if (summary) {
        ShowSummary(*summary);
    } else {
        for (QLabel* figure : {m_answers, m_accuracy, m_meanError, m_medianTime})
            figure->setText(tr("読み込み中…"));
    }
    ShowTrainer();
    ShowBusy();
}

void ProgressWindow::ShowTrainer()
{
    const std::optional<TrainerProgress> trainer = m_source.TrainerFigures();
    // While the kept trials are read the page stays as it was.
    if (!trainer)
        return;
    const bool trials = !trainer->ByTimbre().empty();
    if (!m_pages) {
        if (!trials)
            return;
        m_pages = new QTabWidget(this);
        m_pages->setObjectName(QStringLiteral("pages"));
        m_pages->setDocumentMode(true);
        m_outer->removeWidget(m_scroll);
        m_pages->addTab(m_scroll, tr("ゲーム(&G)"));
        auto* scroll = new QScrollArea(m_pages);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        m_trainer = new TrainerViews(scroll);
        scroll->setWidget(m_trainer);
        m_pages->addTab(scroll, tr("トレーナー(&T)"));
        m_outer->addWidget(m_pages);
        // Placed already: taller by the tabs, as far as the screen has the room, moved up if need be.
        if (m_placed && screen()) {
            const QRect area = screen()->availableGeometry();
            QRect grown = geometry().adjusted(0, 0, 0, m_pages->tabBar()->sizeHint().height());
            grown.setHeight(std::min(grown.height(), area.height()));
            grown.moveTop(std::max(area.top(), std::min(grown.top(), area.bottom() + 1 - grown.height())));
            setGeometry(grown);
        }
    }
    // Trials deleted with the history take their page with them.
    m_pages->tabBar()->setVisible(trials);
    m_pages->setTabVisible(1, trials);
    if (!trials)
        m_pages->setCurrentIndex(0);
    m_trainer->Show(*trainer);
}

void ProgressWindow::ShowBusy()
{
    const bool busy = m_jobs > 0 || m_reading;
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    m_export->setEnabled(m_jobs == 0);
    m_delete->setEnabled(m_jobs == 0);
}

bool ProgressWindow::HideQuestion()
{
    const bool open = m_confirmRow->isVisibleTo(this) || m_replaceRow->isVisibleTo(this);
    m_confirmRow->hide();
    m_replaceRow->hide();
    return open;
}

void ProgressWindow::ShowSummary(const ProgressSummary& summary)
{
    const Tally overall = Overall(summary.confusion);
    // Answers on instruments without a definite pitch are counted apart from every figure here.
    m_answers->setText(
        summary.pitchless.total > 0
            ? tr("答えた数: %1 (ほかに音の高さのない楽器で %2)").arg(overall.total).arg(summary.pitchless.total)
            : tr("答えた数: %1").arg(overall.total));
    const auto accuracy = overall.Accuracy();
    m_accuracy->setText(accuracy ? tr("正解率: %1%").arg(qRound(*accuracy * 100.0)) : tr("正解率: —"));
    const auto firstKey = summary.onFirstKey.Accuracy();
    m_firstKeyAccuracy->setText(
        firstKey ? tr("鍵盤を試さずに: %1% (%2 問)").arg(qRound(*firstKey * 100.0)).arg(summary.onFirstKey.total)
                 : tr("鍵盤を試さずに: —"));
    const auto error = MeanAbsoluteError(summary.confusion);
    m_meanError->setText(error ? tr("平均のずれ: %1 半音").arg(*error, 0, 'f', 1) : tr("平均のずれ: —"));
    m_medianTime->setText(summary.medianAnswerMs
                              ? tr("答えるまで (中央値): %1 秒").arg(*summary.medianAnswerMs / 1000.0, 0, 'f', 1)
                              : tr("答えるまで (中央値): —"));
    m_noteChart->SetTallies(AccuracyByNote(summary.confusion));
    m_grid->SetCounts(summary.confusion);
    m_dayChart->SetDays(summary.days);
    ShowDrillShares();
}

void ProgressWindow::ShowDrillShares()
{
    const std::optional<NoteWeights> weights = m_source.DrillWeights();
    m_drillShares->setVisible(weights.has_value());
    if (!weights)
        return;
    const double total = std::accumulate(weights->begin(), weights->end(), 0.0);
    QStringList shares;
    for (int key = 0; key < NOTE_COUNT; ++key)
        shares
            << tr("%1 %2%").arg(NoteName(key)).arg(qRound(100.0 * (*weights)[static_cast<std::size_t>(key)] / total));
    m_drillShares->setText(tr("「変更」で出る割合: %1").arg(shares.join(tr("、"))));
}

void ProgressWindow::OnKeepToggled(bool keep)
{
    m_source.SetKeep(keep);
    m_historyScope->setEnabled(keep);
    if (!keep)
        m_sessionScope->setChecked(true);
    m_status->setText(keep ? tr("答えをこの端末に保存します。")
                           : tr("これからの答えは保存しません (保存済みの記録は残ります)。"));
    Refresh();
}

void ProgressWindow::OnExport()
{
    HideQuestion();
    auto* chooser = new QFileDialog(this, tr("CSV に書き出す"), QDir::home().filePath(QStringLiteral("velmora.csv")),
                                    tr("CSV (*.csv)"));
    chooser->setObjectName(QStringLiteral("exportChooser"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDefaultSuffix(QStringLiteral("csv"));
    chooser->setOption(QFileDialog::DontConfirmOverwrite);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the game goes on while a file is chosen.
    connect(chooser, &QFileDialog::fileSelected, this, &ProgressWindow::OnExportChosen);
    chooser->show();
}

void ProgressWindow::OnExportChosen(const QString& file)
{
    m_exportFile = file;
    if (!QFileInfo::exists(file)) {
        Export();
        return;
    }
    m_status->clear();
    m_replaceQuestion->setText(tr("%1 はもうあります。置き換えますか？").arg(QDir::toNativeSeparators(file)));
    m_replaceRow->show();
    m_cancelReplace->setFocus();
}

void ProgressWindow::Export()
{
    m_replaceRow->hide();
    const QString file = m_exportFile;
    ++m_jobs;
    m_status->setText(tr("書き出しています…"));
    ShowBusy();
    m_source.ExportCsv(file, [window = QPointer<ProgressWindow>(this), file](const QString& failure) {
        if (!window)
            return;
        --window->m_jobs;
        window->m_status->setText(failure.isEmpty() ? tr("書き出しました: %1").arg(QDir::toNativeSeparators(file))
                                                    : tr("書き出せませんでした: %1").arg(failure));
        window->ShowBusy();
    });
}

void ProgressWindow::OnDelete()
{
    m_status->clear();
    m_replaceRow->hide();
    m_confirmRow->show();
    m_cancelDelete->setFocus();
}

void ProgressWindow::OnDeleteConfirmed()
{
    m_confirmRow->hide();
    ++m_jobs;
    m_status->setText(tr("削除しています…"));
    ShowBusy();
    m_source.DeleteHistory([window = QPointer<ProgressWindow>(this)](const QString& failure) {
        if (!window)
            return;
        --window->m_jobs;
        window->m_status->setText(failure.isEmpty() ? tr("保存した記録を削除しました。")
                                                    : tr("削除できませんでした: %1").arg(failure));
        window->Refresh();
    });
}

void ProgressWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !event->modifiers()) {
        // The open question is what Esc answers first: no.
        if (!HideQuestion())
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}
