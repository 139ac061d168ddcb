#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "AccuracyChart.h"
#include "ConfusionGrid.h"
#include "DayChart.h"
#include "DialogWaits.h"
#include "HistoryLock.h"
#include "HistoryStore.h"
#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "ProgressHost.h"
#include "ProgressKeeper.h"
#include "ProgressModuleLoader.h"
#include "ProgressWindow.h"
#include "RecordingSoundOutput.h"
#include "VelmoraDlg.h"

namespace {

ProgressView* MakeWindow(ProgressSource& source, QWidget* dialog)
{
    return new ProgressWindow(source, dialog);
}

QPoint KeyPoint(int key)
{
    const KeyboardGeometry::Point centre = KeyboardGeometry::KeyCentre(key);
    return {centre.x, centre.y};
}

// Pixels of a day chart's plot area in the colour of either line (or near it, antialiased), as the
// screen shows them: what the chart last painted there, not the chart drawn anew as grab() would.
int ShownDayMarks(const DayChart& chart)
{
    const QRect plot = chart.mapFromScene(chart.chart()->plotArea()).boundingRect();
    const QPoint at = chart.viewport()->mapTo(&chart, plot.topLeft());
    const QImage shown =
        chart.screen()->grabWindow(chart.winId(), at.x(), at.y(), plot.width(), plot.height()).toImage();
    int marks = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            for (const QColor line : {QColor(46, 160, 67), QColor(60, 110, 200)}) {
                if (std::abs(pixel.red() - line.red()) + std::abs(pixel.green() - line.green()) +
                        std::abs(pixel.blue() - line.blue()) <
                    40)
                    ++marks;
            }
        }
    }
    return marks;
}

}  // namespace

// The progress window with the real dialog, recorder and keeper (its files in a folder of the
// test's own), made as the game makes it but from the statically linked window.
class ProgressWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;
    std::unique_ptr<ProgressKeeper> m_keeper;
    std::unique_ptr<ProgressHost> m_host;
    std::int64_t m_nowMs = 1'767'000'000'000;

    QString HistoryFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    QString SettingFile() const { return m_dir->filePath(QStringLiteral("config/velmora.conf")); }

    QWidget* Window() { return m_host->View() ? m_host->View()->Widget() : nullptr; }
    template <class T>
    T* Find(const char* name)
    {
        return Window() ? Window()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    QString Figure(const char* name) { return Find<QLabel>(name)->text(); }
    ConfusionGrid* Grid() { return Find<ConfusionGrid>("confusionGrid"); }
    QString Cell(int asked, int answered) { return Grid()->item(asked, answered)->text(); }
    int Question() { return m_dlg->Quiz().m_nQuestionNote - 60; }

    void OpenWindow()
    {
        m_host->Open();
        QVERIFY(Window());
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
    }

    // Picks `key` with the pointer and judges it, dismissing the verdict box.
    void Judge(int key)
    {
        auto* keyboard = qobject_cast<KeyboardPicture*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_KEYBOARD));
        QTest::mouseClick(keyboard, Qt::LeftButton, {}, KeyPoint(key));
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_JUDGE)), Qt::LeftButton);
        QVERIFY(WaitForBoxClosed(*m_dlg));
        QVERIFY(seen);
        m_nowMs += 4000;
    }
    void Play()
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_PLAY)), Qt::LeftButton);
        QVERIFY(WaitForQuestionEnd(*m_dlg));
    }
    void Change()
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_CHANGE)), Qt::LeftButton);
    }
    // A key `semitones` from the question that lies on the keyboard: above it if it can.
    int Beside(int semitones)
    {
        const int up = Question() + semitones;
        return up <= 12 ? up : Question() - semitones;
    }

    QStringList FilesMade() const
    {
        QStringList made;
        QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            made << QDir(m_dir->path()).relativeFilePath(it.next());
        return made;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_sound = RecordingSoundOutput();
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound);
        m_dlg->SetMomentClock([this] { return Moment{m_nowMs, 60, m_nowMs}; });
        m_keeper = std::make_unique<ProgressKeeper>(m_dlg->Recorder(), HistoryFolder(), SettingFile());
        m_host = std::make_unique<ProgressHost>(*m_keeper, m_dlg.get(), [](std::string&) { return &MakeWindow; });
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        // The piano asks the questions: one drawn at random could be a pitchless program, whose
        // answers the figures count apart.
        auto* questionList = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_QUESTION_INSTRUMENT));
        questionList->setCurrentIndex(1);
        emit questionList->activated(1);
    }
    void cleanup()
    {
        m_host.reset();
        m_keeper.reset();
        m_dlg.reset();
        m_dir.reset();
    }

    void opensBesideTheDialogWithEverythingOff()
    {
        m_dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
        QTest::keyClick(m_dlg.get(), Qt::Key_F2);
        QVERIFY(Window());
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        QVERIFY(Window()->isWindow());
        QCOMPARE(Window()->parentWidget(), m_dlg.get());
        QVERIFY(!Window()->frameGeometry().intersects(m_dlg->frameGeometry()));
        QVERIFY(!Find<QCheckBox>("keepHistory")->isChecked());
        // The folder the history would go to, as it is here.
        QCOMPARE(Find<QCheckBox>("keepHistory")->toolTip(),
                 QStringLiteral("答えるたびに %1/ に記録します。切っても記録は消えません。").arg(HistoryFolder()));
        QVERIFY(!Find<QCheckBox>("weakNotesDrill")->isChecked());
        QVERIFY(!Find<QRadioButton>("historyScope")->isEnabled());
        QCOMPARE(Figure("answerCount"), QStringLiteral("答えた数: 0"));
        QCOMPARE(Figure("accuracy"), QStringLiteral("正解率: —"));
        QCOMPARE(Figure("firstKeyAccuracy"), QStringLiteral("鍵盤を試さずに: —"));
        for (int row = 0; row < NOTE_COUNT; ++row) {
            for (int column = 0; column < NOTE_COUNT; ++column)
                QCOMPARE(Cell(row, column), QString());
        }
        QCOMPARE(Grid()->verticalHeaderItem(0)->text(), QStringLiteral("ド"));
        QCOMPARE(Grid()->horizontalHeaderItem(12)->text(), QStringLiteral("上のド"));
        QCOMPARE(FilesMade(), QStringList());
    }

    void showsEachJudge_data()
    {
        QTest::addColumn<QList<int>>("picks");  // semitones from the question, in Judge order
        QTest::addColumn<QString>("accuracy");
        QTest::addColumn<QString>("meanError");
        QTest::newRow("right") << QList<int>{0} << QStringLiteral("正解率: 100%")
                               << QStringLiteral("平均のずれ: 0.0 半音");
        QTest::newRow("two off") << QList<int>{2} << QStringLiteral("正解率: 0%")
                                 << QStringLiteral("平均のずれ: 2.0 半音");
        QTest::newRow("judged twice, the first counts")
            << QList<int>{1, 0} << QStringLiteral("正解率: 0%") << QStringLiteral("平均のずれ: 1.0 半音");
    }
    void showsEachJudge()
    {
        QFETCH(QList<int>, picks);
        QFETCH(QString, accuracy);
        QFETCH(QString, meanError);
        OpenWindow();
        const int asked = Question();
        const int answered = Beside(picks.front());
        Play();
        m_nowMs += 2500;
        for (int pick : picks)
            Judge(Beside(pick));
        // While the question is open no figure moves: a wrong first Judge's row would name the note.
        QCoreApplication::processEvents();
        QCOMPARE(Figure("answerCount"), QStringLiteral("答えた数: 0"));
        QCOMPARE(Cell(asked, answered), QString());
        Change();
        QTRY_COMPARE(Figure("answerCount"), QStringLiteral("答えた数: 1"));
        // One key sounded before the first Judge, whatever came after it.
        QCOMPARE(Figure("firstKeyAccuracy"), QStringLiteral("鍵盤を試さずに: %1% (1 問)").arg(picks[0] == 0 ? 100 : 0));
        QCOMPARE(Figure("accuracy"), accuracy);
        QCOMPARE(Figure("meanError"), meanError);
        QCOMPARE(Figure("medianTime"), QStringLiteral("答えるまで (中央値): 2.5 秒"));
        for (int row = 0; row < NOTE_COUNT; ++row) {
            for (int column = 0; column < NOTE_COUNT; ++column)
                QCOMPARE(Cell(row, column), row == asked && column == answered ? QStringLiteral("1") : QString());
        }
        const QColor colour = Grid()->item(asked, answered)->background().color();
        QCOMPARE(colour, ConfusionGrid::CellColour(1, 1, asked == answered));
        const QString bars = Find<QWidget>("noteChart")->accessibleDescription();
        QVERIFY2(bars.startsWith(QStringLiteral("%1: 1 問中 %2 問正解")
                                     .arg(Grid()->verticalHeaderItem(asked)->text())
                                     .arg(asked == answered ? 1 : 0)),
                 qPrintable(bars));
        // The dialog shows nothing of it.
        for (const QLabel* label : m_dlg->findChildren<QLabel*>())
            QVERIFY(label->window() != m_dlg.get());
    }

    // A question on the seashore (122), which has no definite pitch, is counted apart: the notes'
    // figures do not move, the count says it.
    void countsAnswersOnPitchlessProgramsApart()
    {
        auto* questionList = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_QUESTION_INSTRUMENT));
        questionList->setCurrentIndex(122 + 1);
        emit questionList->activated(122 + 1);
        OpenWindow();
        Judge(Beside(1));
        Change();
        QTRY_COMPARE(Figure("answerCount"), QStringLiteral("答えた数: 0 (ほかに音の高さのない楽器で 1)"));
        QCOMPARE(Figure("accuracy"), QStringLiteral("正解率: —"));
        for (int row = 0; row < NOTE_COUNT; ++row)
            for (int column = 0; column < NOTE_COUNT; ++column)
                QCOMPARE(Cell(row, column), QString());
    }

    // The drill states what it favours: each note's share of the next draw, from its weights.
    void drillShowsItsShares()
    {
        OpenWindow();
        auto* shares = Find<QLabel>("drillShares");
        QVERIFY(!shares->isVisible());
        Find<QCheckBox>("weakNotesDrill")->click();
        QVERIFY(shares->isVisible());
        // Nothing answered yet: every note weighs the same, 1 in 13.
        QVERIFY2(shares->text().startsWith(QStringLiteral("「変更」で出る割合: ド 8%、ド# 8%")),
                 qPrintable(shares->text()));
        const int asked = Question();
        const QString name = Grid()->verticalHeaderItem(asked)->text();
        Judge(Beside(2));
        Change();
        // One wrong answer: (1 + 1) / (1 + 2) squared plus 0.02 = 0.464 against the others' 0.27.
        QTRY_VERIFY2(shares->text().contains(QStringLiteral("%1 13%").arg(name)), qPrintable(shares->text()));
        Find<QCheckBox>("weakNotesDrill")->click();
        QVERIFY(!shares->isVisible());
    }

    // With the history kept the drill's first weights come from the history's thread: the shares
    // show once they do.
    void keptDrillShowsItsSharesOnceRead()
    {
        OpenWindow();
        Find<QCheckBox>("keepHistory")->click();
        auto* shares = Find<QLabel>("drillShares");
        Find<QCheckBox>("weakNotesDrill")->click();
        QTRY_VERIFY(shares->isVisible());
        QVERIFY2(shares->text().startsWith(QStringLiteral("「変更」で出る割合: ド 8%、ド# 8%")),
                 qPrintable(shares->text()));
    }

    void cellColours_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("diagonal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << 0 << 4 << false << QStringLiteral("#ffffff");
        QTest::newRow("empty diagonal keeps its tint") << 0 << 0 << true << QStringLiteral("#e8f5e9");
        QTest::newRow("all right") << 4 << 4 << true << QStringLiteral("#2ea043");
        QTest::newRow("all wrong") << 4 << 4 << false << QStringLiteral("#d63640");
        QTest::newRow("one wrong of four") << 1 << 4 << false << QStringLiteral("#eda7ab");
    }
    void cellColours()
    {
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(bool, diagonal);
        QFETCH(QString, expected);
        QCOMPARE(ConfusionGrid::CellColour(count, total, diagonal).name(), expected);
    }

    void cellsShareTheirRow()
    {
        ConfusionMatrix counts{};
        counts[4][4] = 3;
        counts[4][6] = 1;
        counts[9][2] = 2;
        ConfusionGrid grid;
        grid.SetCounts(counts);
        QCOMPARE(grid.item(4, 4)->text(), QStringLiteral("3"));
        QCOMPARE(grid.item(4, 6)->text(), QStringLiteral("1"));
        QCOMPARE(grid.item(9, 2)->text(), QStringLiteral("2"));
        QCOMPARE(grid.item(4, 4)->background().color(), ConfusionGrid::CellColour(3, 4, true));
        QCOMPARE(grid.item(9, 2)->background().color(), ConfusionGrid::CellColour(2, 2, false));
        QCOMPARE(grid.item(4, 6)->toolTip(), QStringLiteral("問題 ミ、答え ファ#: 1 回 (ミ の答えの 25%)"));
        QCOMPARE(grid.item(9, 9)->background().color(), ConfusionGrid::CellColour(0, 0, true));
    }

    // A note's bar: its right share in the first set, the rest in the second; nothing when never asked.
    void barsShowRightAndWrongShares()
    {
        std::array<Tally, NOTE_COUNT> tallies{};
        tallies[2] = {3, 4};
        tallies[7] = {0, 2};
        AccuracyChart chart;
        chart.SetTallies(tallies);
        auto* series = qobject_cast<QAbstractBarSeries*>(chart.chart()->series().front());
        QVERIFY(series);
        const QList<QBarSet*> sets = series->barSets();
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[0]->at(2), 75.0);
        QCOMPARE(sets[1]->at(2), 25.0);
        QCOMPARE(sets[0]->at(7), 0.0);
        QCOMPARE(sets[1]->at(7), 100.0);
        QCOMPARE(sets[0]->at(0) + sets[1]->at(0), 0.0);
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("レ: 4 問中 3 問正解 (75%)、ソ: 2 問中 0 問正解 (0%)"));
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("dialog");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("beside");
        const QRect wide(0, 0, 1920, 1080);
        const QSize size(820, 600);
        QTest::newRow("right") << wide << QRect(100, 200, 348, 216) << size << QRect(456, 200, 820, 600) << true;
        QTest::newRow("right, raised to fit")
            << wide << QRect(100, 700, 348, 216) << size << QRect(456, 480, 820, 600) << true;
        QTest::newRow("left") << wide << QRect(1400, 300, 348, 216) << size << QRect(572, 300, 820, 600) << true;
        QTest::newRow("below") << wide << QRect(786, 0, 348, 216) << QSize(1900, 600) << QRect(20, 224, 1900, 600)
                               << true;
        QTest::newRow("no side holds it: the roomiest, cut")
            << QRect(0, 0, 1024, 768) << QRect(338, 276, 348, 216) << size << QRect(204, 500, 820, 268) << true;
        QTest::newRow("only strips beside it: over it, at the right edge")
            << QRect(0, 0, 800, 600) << QRect(226, 192, 348, 216) << QSize(640, 760) << QRect(160, 0, 640, 600)
            << false;
        QTest::newRow("a strip narrower than the contents beside it (scale 2): over it")
            << QRect(0, 0, 1280, 720) << QRect(456, 212, 348, 216) << QSize(640, 760) << QRect(640, 0, 640, 720)
            << false;
    }
    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, dialog);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QFETCH(bool, beside);
        const QRect placed = ProgressWindow::PlaceBeside(dialog, size, screen, QSize(560, 240));
        QCOMPARE(placed, expected);
        QCOMPARE(!placed.intersects(dialog), beside);
        QVERIFY(screen.contains(placed));
    }

    // Where the room beside the dialog is a strip narrower than the contents (as beside a dialog at
    // the edge of the small offscreen screen, or on a 2560 x 1440 one at scale 2), the window goes
    // over the dialog rather than needing a scroll bar across as well as one down.
    void neverNarrowerThanItsContents_data()
    {
        QTest::addColumn<QPoint>("dialogAt");
        QTest::newRow("dialog in the middle") << QPoint(226, 192);
        QTest::newRow("dialog at the left edge") << QPoint(0, 192);
        QTest::newRow("dialog at the right edge") << QPoint(452, 0);
    }
    void neverNarrowerThanItsContents()
    {
        QFETCH(QPoint, dialogAt);
        m_dlg->move(dialogAt);
        OpenWindow();
        auto* scroll = Window()->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY2(Window()->width() >= scroll->widget()->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 wide").arg(Window()->width())));
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

    // The game runs its dialog modally; the window, owned by it, still takes the pointer.
    void usableBesideTheModalDialog()
    {
        m_dlg->hide();
        m_dlg->setWindowModality(Qt::ApplicationModal);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        OpenWindow();
        auto* keep = Find<QCheckBox>("keepHistory");
        // The offscreen screen leaves little room beside the dialog: all of the contents in view.
        Window()->resize(900, 700);
        QTRY_COMPARE(Window()->windowHandle()->size(), QSize(900, 700));
        // Through the window system's queue, where a modal run blocks the windows it does not own.
        QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {},
                          keep->mapTo(Window(), QPoint(8, keep->height() / 2)));
        QVERIFY(keep->isChecked());
        QVERIFY(m_keeper->Keep());
        QVERIFY(QFile::exists(SettingFile()));
        QVERIFY(Find<QRadioButton>("historyScope")->isEnabled());
    }

    void exportsOneRowPerAnswer()
    {
        OpenWindow();
        Judge(Beside(0));
        Change();
        Judge(Beside(3));
        Change();
        Find<QPushButton>("exportCsv")->click();
        auto* chooser = Window()->findChild<QFileDialog*>(QStringLiteral("exportChooser"));
        QVERIFY(chooser);
        QVERIFY(!chooser->isModal());
        const QString file = m_dir->filePath(QStringLiteral("answers.csv"));
        chooser->selectFile(file);
        QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
        QTRY_VERIFY(Figure("status").contains(QStringLiteral("answers.csv")));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("answered_at,question_note,answered_note")));
        QVERIFY(Figure("status").contains(QStringLiteral("answers.csv")));
    }

    // The chooser's own question whether to replace a file would be modal, and stop the game's
    // letters and Esc: the window asks it itself.
    void replacingAFileIsAskedWithoutAModalBox()
    {
        OpenWindow();
        Judge(Beside(0));
        const QString file = m_dir->filePath(QStringLiteral("backup.csv"));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old backup\n");
        }
        Find<QPushButton>("exportCsv")->click();
        auto* chooser = Window()->findChild<QFileDialog*>(QStringLiteral("exportChooser"));
        QVERIFY(chooser);
        chooser->selectFile(file);
        bool modal = false;
        bool looked = false;
        QTimer::singleShot(100, this, [&] {
            looked = true;
            if (QWidget* box = QApplication::activeModalWidget()) {
                modal = true;
                box->close();
            }
        });
        QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
        QTRY_VERIFY(looked);
        QVERIFY2(!modal, "no modal box while the game plays");
        auto* replace = Find<QPushButton>("confirmReplace");
        QVERIFY(replace->isVisible());
        QCOMPARE(QFile(file).size(), qint64(15));
        QTest::keyClick(Window(), Qt::Key_Escape);
        QVERIFY(!replace->isVisible());
        QVERIFY(Window()->isVisible());
        QCOMPARE(QFile(file).size(), qint64(15));

        Find<QPushButton>("exportCsv")->click();
        chooser = Window()->findChild<QFileDialog*>(QStringLiteral("exportChooser"));
        chooser->selectFile(file);
        QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
        QVERIFY(replace->isVisible());
        replace->click();
        QTRY_VERIFY(Figure("status").contains(QStringLiteral("backup.csv")));
        QVERIFY(QFile(file).open(QIODevice::ReadOnly));
        QCOMPARE(QFile(file).size() > 15, true);
    }

    // An export behind a lock runs off the UI thread: the window says it is busy, the game goes on,
    // and the failure is said in the window.
    void exportBehindALockShowsItIsBusyAndSaysWhatFailed()
    {
        m_keeper->SetKeep(true);
        Judge(Beside(0));
        m_keeper->Store()->Flush();
        OpenWindow();
        QProcess holder;
        QVERIFY(HoldLocked(holder, HistoryStore::FileIn(HistoryFolder())));
        Find<QPushButton>("exportCsv")->click();
        auto* chooser = Window()->findChild<QFileDialog*>(QStringLiteral("exportChooser"));
        chooser->selectFile(m_dir->filePath(QStringLiteral("locked.csv")));
        QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
        QCOMPARE(Figure("status"), QStringLiteral("書き出しています…"));
        QVERIFY(!Find<QPushButton>("exportCsv")->isEnabled());
        QCOMPARE(Window()->cursor().shape(), Qt::BusyCursor);
        QTRY_VERIFY_WITH_TIMEOUT(Figure("status").startsWith(QStringLiteral("書き出せませんでした: ほかのプログラム")),
                                 20000);
        QVERIFY(Find<QPushButton>("exportCsv")->isEnabled());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("locked.csv"))));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    void deletesOnlyWhenConfirmed()
    {
        OpenWindow();
        Find<QCheckBox>("keepHistory")->click();
        Judge(Beside(0));
        Change();
        m_keeper->Store()->Flush();
        const QString history = m_keeper->HistoryFile();
        QVERIFY(QFile::exists(history));
        auto* confirm = Find<QPushButton>("confirmDelete");
        Find<QPushButton>("deleteHistory")->click();
        QVERIFY(confirm->isVisible());
        Find<QPushButton>("cancelDelete")->click();
        QVERIFY(!confirm->isVisible());
        QVERIFY(QFile::exists(history));
        Find<QPushButton>("deleteHistory")->click();
        confirm->click();
        QTRY_VERIFY(!QFile::exists(history));
        QVERIFY(!confirm->isVisible());
    }

    // Esc takes back the question before it closes the window, and a window closed while asking
    // does not ask again when it opens.
    void escapeTakesBackTheDeleteQuestion()
    {
        OpenWindow();
        auto* confirm = Find<QPushButton>("confirmDelete");
        Find<QPushButton>("deleteHistory")->click();
        QVERIFY(confirm->isVisible());
        QTest::keyClick(Window(), Qt::Key_Escape);
        QVERIFY(!confirm->isVisible());
        QVERIFY(Window()->isVisible());
        QTest::keyClick(Window(), Qt::Key_Escape);
        QVERIFY(!Window()->isVisible());

        OpenWindow();
        Find<QPushButton>("deleteHistory")->click();
        Window()->close();
        OpenWindow();
        QVERIFY(!confirm->isVisible());
    }

    void historyScopeShowsTheKeptAnswers()
    {
        OpenWindow();
        Judge(Beside(0));
        Find<QCheckBox>("keepHistory")->click();
        Change();
        Judge(Beside(2));
        Change();
        Find<QRadioButton>("historyScope")->click();
        QTRY_COMPARE(Figure("answerCount"), QStringLiteral("答えた数: 2"));
        Find<QCheckBox>("keepHistory")->click();
        QVERIFY(Find<QRadioButton>("sessionScope")->isChecked());
        QVERIFY(!Find<QRadioButton>("historyScope")->isEnabled());
    }

    // Emptied (this run's answers, none yet, after the kept days), the day chart keeps no piece of
    // the old dots on the screen: a dot reaches beyond what its line marks as changed.
    void dayChartEmptiedLeavesNoMarks_data()
    {
        QTest::addColumn<int>("days");
        QTest::newRow("one day") << 1;
        QTest::newRow("two days, a dot at each end") << 2;
        QTest::newRow("a week") << 7;
    }
    void dayChartEmptiedLeavesNoMarks()
    {
        QFETCH(int, days);
        DayChart chart;
        chart.resize(220, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const auto today = static_cast<std::int32_t>(QDate(1970, 1, 1).daysTo(QDate::currentDate()));
        std::vector<DayTally> kept;
        for (int day = 0; day < days; ++day)
            kept.push_back({today - 30 + day, {day % 3, 3}});
        chart.SetDays(kept);
        QTRY_VERIFY(ShownDayMarks(chart) > 0);
        chart.SetDays({});
        QTRY_COMPARE(ShownDayMarks(chart), 0);
    }

    void opensOnTheKeptHistory()
    {
        m_keeper->SetKeep(true);
        Judge(Beside(0));
        Change();
        OpenWindow();
        QVERIFY(Find<QRadioButton>("historyScope")->isChecked());
        QVERIFY(Find<QCheckBox>("keepHistory")->isChecked());
        QTRY_COMPARE(Figure("answerCount"), QStringLiteral("答えた数: 1"));
        // Later answers reach the history's figures as their questions end.
        Judge(Beside(1));
        Change();
        QTRY_COMPARE(Figure("answerCount"), QStringLiteral("答えた数: 2"));
    }

    // Another program holds the history locked: the window follows each Judge without waiting for
    // the file, and shows the new figures once it can be read.
    void lockedHistoryHoldsNoJudge()
    {
        m_keeper->SetKeep(true);
        Judge(Beside(0));
        Change();
        Judge(Beside(1));
        Change();
        OpenWindow();
        QTRY_COMPARE(Figure("answerCount"), QStringLiteral("答えた数: 2"));
        QProcess holder;
        QVERIFY(HoldLocked(holder, HistoryStore::FileIn(HistoryFolder())));
        Judge(Beside(2));
        Change();
        QCoreApplication::processEvents();  // the window's refresh after the question
        QCOMPARE(Figure("answerCount"), QStringLiteral("答えた数: 2"));
        QCOMPARE(holder.state(), QProcess::Running);
        // The answer the file did not take is named while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>("unkept")->isVisible(), 20000);
        QVERIFY(Figure("unkept").startsWith(QStringLiteral("まだ保存できていない答え: 1 ")));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(Figure("answerCount"), QStringLiteral("答えた数: 3"), 20000);
        QTRY_VERIFY(!Find<QLabel>("unkept")->isVisible());
    }

    // A window whose native window another client destroyed is made anew by the next Open, before
    // its loss is told; told late, the loss drops nothing more.
    void openMakesANewWindowWhereTheOldIsGone()
    {
        bool exists = true;
        m_host->SetWindowCheck([&exists](const QWidget&) { return exists; });
        OpenWindow();
        const QPointer<QWidget> first = Window();
        m_host->Open();
        QCOMPARE(Window(), first.data());
        exists = false;
        m_host->Open();
        QVERIFY(!first);
        const QPointer<QWidget> second = Window();
        QVERIFY(second);
        QVERIFY(second->isVisible());
        exists = true;
        m_host->Forget(first);
        QVERIFY(second);
        QCOMPARE(Window(), second.data());
        m_host->Forget(second);
        QVERIFY(!second);
        QVERIFY(!Window());
    }

    void moduleMakesTheWindow()
    {
        std::string error;
        const ProgressViewFactory factory = LoadProgressModule({"/nonexistent", VELMORA_MODULE_DIR}, error);
        QVERIFY2(factory, error.c_str());
        ProgressHost host(*m_keeper, m_dlg.get(), [factory](std::string&) { return factory; });
        host.Open();
        QVERIFY(host.View());
        QCOMPARE(host.View()->Widget()->windowTitle(), QStringLiteral("Velmora の成績"));
    }

    void missingModuleSaysWhyAndWhatToDo()
    {
        std::string error;
        QVERIFY(!LoadProgressModule({"/nonexistent"}, error));
        QCOMPARE(QString::fromStdString(error),
                 QStringLiteral("the progress window velmora-progress.so is not in /nonexistent, F2 shows no "
                                "progress window: reinstall velmora"));
    }

    // A module cut off short is named, not loaded: dlopen would map it and the game die of SIGBUS.
    void damagedModuleIsNamedNotLoaded()
    {
        const QTemporaryDir folder;
        QFile whole(QStringLiteral(VELMORA_MODULE_DIR "/velmora-progress.so"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(folder.filePath(QStringLiteral("velmora-progress.so")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(200000));
        cut.close();
        std::string error;
        QVERIFY(!LoadProgressModule({QFile::encodeName(folder.path()).toStdString()}, error));
        QVERIFY2(QString::fromStdString(error).contains(QStringLiteral(" is damaged (cut off after 200000 of ")),
                 error.c_str());
    }
};

int main(int argc, char** argv)
{
    // Nothing of the test reaches the real home: the file dialog keeps its history in the user's
    // configuration folder.
    const QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    ProgressWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ProgressWindowTest.moc"
