#include "TrainerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <span>

#include "PitchClassNames.h"
#include "TranslatedText.h"

namespace {

// How many of the latest tests and days, and of the instruments most asked, the window names.
constexpr std::size_t SHOWN_TESTS = 3;
constexpr std::size_t SHOWN_TIMBRES = 6;
constexpr std::size_t SHOWN_DAYS = 7;

QString Percent(std::optional<double> share)
{
    return share ? QStringLiteral("%1%").arg(std::lround(*share * 100.0)) : QStringLiteral("—");
}

// A probability as a percentage, fine enough to tell a result unlikely by luck (below 5 %) apart.
QString Probability(double p)
{
    if (p < 0.001)
        return QStringLiteral("<0.1%");
    return QStringLiteral("%1%").arg(p * 100.0, 0, 'f', p < 0.1 ? 1 : 0);
}

QLabel* Figure(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TrainerWindow::TrainerWindow(QWidget* dialog) : QWidget(dialog, Qt::Window)
{
    setObjectName(QStringLiteral("trainerWindow"));
    setWindowTitle(tr("Velmora のトレーナー"));
    // The keys answer in the dialog: opening this window leaves the keyboard with it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (dialog)
        setFont(dialog->font());

    auto* layout = new QVBoxLayout(this);
    m_loading = Figure(this, "loading");
    m_loading->setText(tr("記録を読み込んでいます…"));
    m_loading->hide();
    layout->addWidget(m_loading);
    m_level = Figure(this, "level");
    m_mastered = Figure(this, "mastered");
    m_next = Figure(this, "next");
    m_sessions = Figure(this, "sessions");
    for (QLabel* label : {m_level, m_mastered, m_next, m_sessions})
        layout->addWidget(label);

    m_figures = new QTableWidget(0, 4, this);
    m_figures->setObjectName(QStringLiteral("pitchClassFigures"));
    m_figures->setHorizontalHeaderLabels(
        {tr("音"), tr("直近 20 回の正答率"), tr("答えるまで（中央値）"), tr("出題の重み")});
    m_figures->verticalHeader()->hide();
    m_figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_figures->setFocusPolicy(Qt::NoFocus);
    m_figures->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_figures);

    m_timbres = Figure(this, "timbres");
    m_tests = Figure(this, "tests");
    m_days = Figure(this, "masteredByDay");
    for (QLabel* label : {m_timbres, m_tests, m_days})
        label->setWordWrap(true);
    m_feedback = Figure(this, "feedback");
    m_feedback->setWordWrap(true);
    m_sound = Figure(this, "soundStatus");
    m_sound->setWordWrap(true);
    for (QLabel* label : {m_timbres, m_tests, m_days, m_feedback, m_sound})
        layout->addWidget(label);

    m_timbre = new QComboBox(this);
    m_timbre->setObjectName(QStringLiteral("timbre"));
    m_timbre->setFocusPolicy(Qt::NoFocus);
    m_timbre->addItem(tr("ピアノで出題"), QVariant::fromValue(static_cast<int>(TimbreChoice::Piano)));
    m_timbre->addItem(tr("いろいろな楽器で出題"), QVariant::fromValue(static_cast<int>(TimbreChoice::Varied)));
    layout->addWidget(m_timbre);
    connect(m_timbre, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit TimbreChosen(static_cast<TimbreChoice>(m_timbre->itemData(index).toInt())); });

    m_testDue = Figure(this, "testDue");
    m_testDue->setText(tr("テストの時期です"));
    m_testDue->hide();
    m_testTimbre = Figure(this, "testTimbre");
    m_testTimbre->setText(tr("練習に使っていない楽器が残っていないので、練習した楽器でテストしています"));
    m_testTimbre->setWordWrap(true);
    m_testTimbre->hide();
    for (QLabel* label : {m_testDue, m_testTimbre})
        layout->addWidget(label);

    // The first pitch classes: the default two checked until the host shows a learner's own.
    m_firstTitle = Figure(this, "firstPitchClassesTitle");
    layout->addWidget(m_firstTitle);
    auto* first = new QGridLayout;
    for (int pc = 0; pc < PITCH_CLASS_COUNT; ++pc) {
        auto* box = new QCheckBox(PitchClassName(pc), this);
        box->setObjectName(QStringLiteral("firstPitchClass%1").arg(pc));
        box->setFocusPolicy(Qt::NoFocus);
        first->addWidget(box, pc / 6, pc % 6);
        connect(box, &QCheckBox::toggled, this, &TrainerWindow::OnPicked);
        m_first.append(box);
    }
    layout->addLayout(first);
    m_allTwelve = new QPushButton(tr("12 音すべて(&A)"), this);
    m_allTwelve->setObjectName(QStringLiteral("allTwelve"));
    layout->addWidget(m_allTwelve);
    connect(m_allTwelve, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : m_first) {
            const QSignalBlocker quiet(box);
            box->setChecked(true);
        }
        OnPicked();
    });

    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("startStop"));
    m_test = new QPushButton(tr("テストを受ける(&T)"), this);
    m_test->setObjectName(QStringLiteral("test"));
    for (QPushButton* button : {m_allTwelve, m_start, m_test}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (m_running)
            emit StopRequested();
        else
            emit StartRequested();
    });
    connect(m_test, &QPushButton::clicked, this, &TrainerWindow::TestRequested);
    ShowRunning(false, false);
    resize(420, 600);
}

void TrainerWindow::ShowProgress(const TrainerProgress& progress)
{
    m_canPick = progress.Trials() == 0;
    const std::span<const int> firstInPlay = progress.FirstPitchClasses();
    for (int pc = 0; pc < PITCH_CLASS_COUNT; ++pc) {
        QCheckBox* box = m_first[pc];
        const QSignalBlocker quiet(box);
        box->setChecked(std::find(firstInPlay.begin(), firstInPlay.end(), pc) != firstInPlay.end());
    }
    ShowPickable();

    m_level->setText(tr("レベル %1（出題中の音: %2）").arg(progress.Level()).arg(progress.InPlayCount()));
    m_mastered->setText(tr("12 音中 %1 音を習得").arg(progress.Mastered()));
    const std::optional<int> next = progress.NextPitchClass();
    m_next->setText(next ? tr("次に加わる音: %1").arg(PitchClassName(*next)) : tr("12 音すべてが出題中"));
    m_sessions->setText(tr("この段階の基準を満たした練習: %1 / %2（別の日か 1 時間以上あけて）")
                            .arg(progress.SessionsMet())
                            .arg(MASTERY_SESSIONS));

    const std::span<const int> inPlay = progress.InPlay();
    m_figures->setRowCount(static_cast<int>(inPlay.size()));
    double weights = 0.0;
    for (const int pitchClass : inPlay)
        weights += progress.Figures(pitchClass).weight;
    for (int row = 0; row < static_cast<int>(inPlay.size()); ++row) {
        const int pitchClass = inPlay[static_cast<std::size_t>(row)];
        const PitchClassFigures f = progress.Figures(pitchClass);
        const QString median =
            f.medianAnswerMs ? tr("%1 秒").arg(*f.medianAnswerMs / 1000.0, 0, 'f', 2) : QStringLiteral("—");
        const QString share = weights > 0.0 ? Percent(f.weight / weights) : QStringLiteral("—");
        const QStringList cells = {PitchClassName(pitchClass), tr("%1（%2 回）").arg(Percent(f.accuracy)).arg(f.recent),
                                   median, share};
        for (int column = 0; column < cells.size(); ++column)
            m_figures->setItem(row, column, new QTableWidgetItem(cells[column]));
    }

    // The instruments most asked only, on one wrapped run of text: the varied ones alone are some
    // ninety, which the progress window's trainer page lists in full.
    std::vector<TimbreTally> byTimbre = progress.ByTimbre();
    std::stable_sort(byTimbre.begin(), byTimbre.end(),
                     [](const TimbreTally& a, const TimbreTally& b) { return a.trials > b.trials; });
    QStringList timbres;
    for (const TimbreTally& t : std::span(byTimbre).first(std::min(byTimbre.size(), SHOWN_TIMBRES))) {
        const QString line = tr("%1: %2 / %3 正解").arg(InstrumentName(t.program)).arg(t.right).arg(t.trials);
        timbres.append(t.mode == TrialMode::Test ? tr("%1（テスト）").arg(line) : line);
    }
    if (byTimbre.size() > SHOWN_TIMBRES)
        timbres.append(QStringLiteral("…"));
    m_timbres->setText(timbres.isEmpty() ? tr("音色ごとの正答: まだありません")
                                         : tr("音色ごとの正答:\n%1").arg(timbres.join(tr("、"))));

    // The latest tests and days only: the progress window's trainer page charts them all.
    QStringList tests;
    const std::vector<TestResult> allTests = progress.Tests();
    for (const TestResult& t : std::span(allTests).last(std::min(allTests.size(), SHOWN_TESTS))) {
        tests.append(tr("%1 / %2 正解（%3）。当て推量なら 12 音から %4、出題中の %5 音から %6。"
                        "当て推量でここまで取れる確率 %7 / %8")
                         .arg(t.right)
                         .arg(t.trials)
                         .arg(Percent(t.Accuracy()))
                         .arg(Percent(TestResult::CHANCE))
                         .arg(t.pitchClassesInPlay)
                         .arg(Percent(t.ChanceInPlay()))
                         .arg(Probability(t.ProbabilityByChance(TestResult::CHANCE)))
                         .arg(Probability(t.ProbabilityByChance(t.ChanceInPlay()))));
    }
    // The days' line, as text: the pitch classes mastered by the end of each day practised.
    QStringList days;
    const std::vector<DayMastered> allDays = progress.MasteredByDay();
    for (const DayMastered& d : std::span(allDays).last(std::min(allDays.size(), SHOWN_DAYS))) {
        const QDate date = QDate(1970, 1, 1).addDays(d.day);
        days.append(tr("%1: %2 音").arg(QLocale().toString(date, QLocale::ShortFormat)).arg(d.mastered));
    }
    m_days->setText(days.isEmpty() ? tr("日ごとの習得: まだありません")
                                   : tr("日ごとの習得: %1").arg(days.join(tr("、"))));
    m_tests->setText(tests.isEmpty() ? tr("テスト: まだありません")
                                     : tr("テスト:\n%1").arg(tests.join(QLatin1Char('\n'))));
}

void TrainerWindow::ShowOutcome(const FinishedTrial& outcome)
{
    const TrainerTrial& trial = outcome.trial;
    const QString right = PitchClassName(trial.PitchClass());
    const QString pressed = trial.answeredNote ? PitchClassName(PitchClassOfNote(*trial.answeredNote)) : QString();
    QString text;
    if (trial.mode == TrialMode::Test) {
        text = tr("テスト中: 答えを記録しました");
    } else {
        switch (trial.Outcome()) {
        case TrialOutcome::Right:
            text = tr("正解！ %1").arg(right);
            break;
        case TrialOutcome::Wrong:
            text = tr("不正解: 正しくは %1、押したのは %2").arg(right, pressed);
            break;
        case TrialOutcome::Late:
            text = tr("時間切れの後の答え（数えません）: 正しくは %1、押したのは %2").arg(right, pressed);
            break;
        case TrialOutcome::Unanswered:
            text = tr("答えがありませんでした。正しくは %1").arg(right);
            break;
        }
    }
    if (outcome.pressedEarly > 0)
        text += QLatin1Char('\n') + tr("早押し %1 回（答えには数えません）").arg(outcome.pressedEarly);
    m_feedback->setText(text);
}

QList<int> TrainerWindow::Picked() const
{
    QList<int> picked;
    for (int pc = 0; pc < PITCH_CLASS_COUNT; ++pc) {
        if (m_first[pc]->isChecked())
            picked.append(pc);
    }
    return picked;
}

void TrainerWindow::OnPicked()
{
    ShowPickable();
    emit FirstPitchClassesChosen(Picked());
}

// The first pitch classes are the learner's to choose until their first trial, never fewer than
// two: the last two checked cannot be cleared.
void TrainerWindow::ShowPickable()
{
    const bool open = m_canPick && !m_running && !m_loadingTrials;
    const auto picked = Picked().size();
    for (QCheckBox* box : m_first)
        box->setEnabled(open && !(box->isChecked() && picked <= FIRST_LEVEL_PITCH_CLASSES));
    m_allTwelve->setEnabled(open && picked < PITCH_CLASS_COUNT);
    m_firstTitle->setText(m_canPick ? tr("最初に出題する音（2 音以上、最初の練習の前に選べます）")
                                    : tr("最初に出題した音"));
}

void TrainerWindow::ShowRunning(bool running, bool test)
{
    m_running = running;
    ShowPickable();
    m_start->setText(running ? (test ? tr("テストをやめる(&S)") : tr("練習をやめる(&S)")) : tr("練習を始める(&S)"));
    m_test->setEnabled(!running && !m_loadingTrials);
    m_timbre->setEnabled(!running);
    if (!running) {
        m_feedback->clear();
        m_sound->clear();
    }
}

void TrainerWindow::ShowNotSounded()
{
    m_sound->setText(tr("問題の音が鳴らなかったので、その問題は数えずにもう一度出します"));
}

void TrainerWindow::ShowSoundPaused(SoundStatus status)
{
    switch (status) {
    case SoundStatus::None:
        m_sound->setText(tr("音が出ません（音のエンジンか音の出力がありません）。何も数えません"));
        return;
    case SoundStatus::ServerLost:
        m_sound->setText(tr("音のサーバーがありません。戻るまで練習を止めています"));
        return;
    case SoundStatus::Starting:
    case SoundStatus::Playing:
        m_sound->setText(tr("音の準備ができるまで待っています"));
        return;
    }
}

void TrainerWindow::ShowSoundResumed()
{
    m_sound->setText(tr("音が戻りました。新しいマスキング音から続けます"));
}

void TrainerWindow::ShowLoading(bool loading)
{
    m_loadingTrials = loading;
    m_loading->setVisible(loading);
    ShowPickable();
    m_start->setEnabled(!loading);
    m_test->setEnabled(!loading && !m_running);
}

void TrainerWindow::ShowTestDue(bool due)
{
    m_testDue->setVisible(due);
    QFont font = m_test->font();
    font.setBold(due);
    m_test->setFont(font);
}

void TrainerWindow::ShowTestOnATrainedTimbre(bool trained)
{
    m_testTimbre->setVisible(trained);
}

void TrainerWindow::closeEvent(QCloseEvent* event)
{
    emit Closed();
    QWidget::closeEvent(event);
}

void TrainerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F3) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
