#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "DialogWaits.h"
#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "MidiNotes.h"
#include "RecordingSoundOutput.h"
#include "ResourceModule.h"
#include "VelmoraDlg.h"

namespace {

// A point inside each key, in picture coordinates.
QPoint KeyPoint(int key)
{
    const KeyboardGeometry::Point centre = KeyboardGeometry::KeyCentre(key);
    return {centre.x, centre.y};
}

struct Box {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<int> feedbackWhenShown;
};

}  // namespace

class VelmoraDlgTest : public QObject {
    Q_OBJECT

    std::time_t m_now = 1'700'000'000;
    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;

    QuizState::Clock Clock()
    {
        return [this] { return m_now; };
    }
    template <class T>
    T* Item(int id)
    {
        return qobject_cast<T*>(m_dlg->GetDlgItem(id));
    }
    KeyboardPicture* Keyboard() { return Item<KeyboardPicture>(CVelmoraDlg::IDC_KEYBOARD); }
    QPushButton* Button(int id) { return Item<QPushButton>(id); }
    QComboBox* List(int id) { return Item<QComboBox>(id); }

    void PressKey(int key) { QTest::mousePress(Keyboard(), Qt::LeftButton, {}, KeyPoint(key)); }
    void ReleaseKey(int key) { QTest::mouseRelease(Keyboard(), Qt::LeftButton, {}, KeyPoint(key)); }
    void ClickKey(int key)
    {
        PressKey(key);
        ReleaseKey(key);
    }

    // Clicks Judge, which must open a verdict box; records the box and dismisses it.
    Box JudgeAndCaptureBox()
    {
        Box box;
        QTest::mouseClick(Button(CVelmoraDlg::IDC_JUDGE), Qt::LeftButton);
        auto* mb = OpenBox();
        if (!mb) {
            qWarning("no verdict box");
            return box;
        }
        box = {mb->windowTitle(), mb->text(), mb->standardButtons(), mb->icon(), m_sound.feedback};
        if (m_dlg->State().Current() != DialogState::Mode::BoxOpen)
            qWarning("the dialog does not know of its box");
        mb->button(QMessageBox::Ok)->click();
        if (!WaitForBoxClosed(*m_dlg))
            qWarning("the verdict box stays open");
        return box;
    }
    void ClickPlay()
    {
        QTest::mouseClick(Button(CVelmoraDlg::IDC_PLAY), Qt::LeftButton);
        QVERIFY(WaitForQuestionEnd(*m_dlg));
    }

    // The key index of a note relative to the question: 0 = the question, -1 below, +1 above.
    int KeyRelativeToQuestion(int direction)
    {
        const int question = m_dlg->Quiz().m_nQuestionNote - 60;
        if (direction == 0)
            return question;
        return direction < 0 ? (question == 0 ? -1 : 0) : (question == 12 ? -1 : 12);
    }

private slots:
    void init()
    {
        m_sound = RecordingSoundOutput();
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound, Clock());
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup() { m_dlg.reset(); }

    void startsReadyToPlay()
    {
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(m_dlg->size(), QSize(348, 216));
        QCOMPARE(m_dlg->minimumSize(), m_dlg->maximumSize());
        QVERIFY(!(m_dlg->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        auto* question = List(CVelmoraDlg::IDC_QUESTION_INSTRUMENT);
        auto* keyboard = List(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT);
        QCOMPARE(question->count(), 129);
        QCOMPARE(keyboard->count(), 128);
        QCOMPARE(question->currentText(), QStringLiteral("ランダム"));
        QCOMPARE(question->itemText(1), QStringLiteral("生のグランドピアノ"));
        QCOMPARE(question->itemText(128), QStringLiteral("ガン・ショット（拳銃の発射音）"));
        QCOMPARE(keyboard->currentText(), QStringLiteral("生のグランドピアノ"));

        QCOMPARE(Keyboard()->pos(), QPoint(12, 44));
        QCOMPARE(Keyboard()->Picture().toImage(), ResourceModule().LoadBitmap(101).toImage());
        QVERIFY(!Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        QVERIFY(Button(CVelmoraDlg::IDC_PLAY)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Button(CVelmoraDlg::IDCANCEL));

        QCOMPARE(m_sound.opens, 1);
        QVERIFY(m_sound.messages.empty());
        const std::vector<std::int32_t> warm = {m_dlg->Quiz().m_nKeyboardProgram, m_dlg->Quiz().m_nQuestionProgram};
        QCOMPARE(m_sound.preloads, warm);
        std::srand(static_cast<unsigned>(m_now));
        QCOMPARE(int(m_dlg->Quiz().m_nQuestionNote), 60 + std::rand() % 13);
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, std::rand() % 128);
        QCOMPARE(m_dlg->Quiz().m_nKeyboardProgram, 0);
    }

    void fontIsTheOneTheTemplateAsksFor()
    {
        QFont asked;
        asked.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP")});
        asked.setPointSize(9);
        QCOMPARE(QFontInfo(m_dlg->font()).family(), QFontInfo(asked).family());
        QCOMPARE(QFontInfo(m_dlg->font()).pointSize(), 9);
        QCOMPARE(QFontInfo(Button(CVelmoraDlg::IDC_PLAY)->font()).family(), QFontInfo(asked).family());
    }

    void windowGetsTheIconAfterItsFirstFrame()
    {
        QTRY_VERIFY(!m_dlg->windowIcon().isNull());
        QCOMPARE(m_dlg->windowIcon().availableSizes().size(), 5);
        QCOMPARE(m_dlg->windowIcon().pixmap(QSize(32, 32)).toImage(),
                 ResourceModule().LoadIcon(128).pixmap(QSize(32, 32)).toImage());
    }

    // The pressed keys' pictures are decoded in idle turns once the window is drawn: none while it
    // initialises (its first frame would wait for them), every one before a press needs it.
    void everyPictureIsDecodedAfterTheFirstFrame()
    {
        RecordingSoundOutput sound;
        CVelmoraDlg dlg(sound, Clock());
        dlg.show();
        QCOMPARE(dlg.Pictures().Undecoded(), 13);
        QTRY_COMPARE(dlg.Pictures().Undecoded(), 0);
    }

    void controlsFollowTheTemplate_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("exit") << 2 << "終了" << QRect(278, 185, 58, 21);
        QTest::newRow("play") << 1000 << "再生" << QRect(212, 11, 58, 21);
        QTest::newRow("change") << 1002 << "変更" << QRect(278, 11, 58, 21);
        QTest::newRow("judge") << 1006 << "判定" << QRect(212, 185, 58, 21);
    }
    void controlsFollowTheTemplate()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        auto* button = Button(id);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->geometry(), rect);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }

    void tabOrderFollowsTheTemplate()
    {
        const std::vector<QWidget*> order = {Button(CVelmoraDlg::IDCANCEL),
                                             Button(CVelmoraDlg::IDC_PLAY),
                                             List(CVelmoraDlg::IDC_QUESTION_INSTRUMENT),
                                             Button(CVelmoraDlg::IDC_CHANGE),
                                             Button(CVelmoraDlg::IDC_JUDGE),
                                             List(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT)};
        Button(CVelmoraDlg::IDC_JUDGE)->setEnabled(true);
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus || next->focusProxy() == order[i])
                next = next->nextInFocusChain();
            QCOMPARE(next, order[i + 1]);
        }
    }

    void playSoundsTheQuestionForOneSecond()
    {
        auto* play = Button(CVelmoraDlg::IDC_PLAY);
        play->setFocus();
        bool disabledDuring = false;
        QTimer::singleShot(300, this, [&] { disabledDuring = !play->isEnabled(); });
        ClickPlay();
        QVERIFY(disabledDuring);
        QVERIFY(play->isEnabled());
        QVERIFY(play->hasFocus());

        const auto& q = m_dlg->Quiz();
        const std::vector<std::uint32_t> expected = {MidiMessage::ProgramChange(q.m_nQuestionProgram),
                                                     MidiMessage::NoteOn(q.m_nQuestionNote),
                                                     MidiMessage::NoteOff(q.m_nQuestionNote)};
        QCOMPARE(m_sound.Values(), expected);
        const auto held = m_sound.messages[2].at - m_sound.messages[1].at;
        QVERIFY(held >= std::chrono::milliseconds(999));
        QVERIFY(held < std::chrono::milliseconds(1500));

        ClickPlay();
        QCOMPARE(m_sound.messages.size(), 6u);
        QCOMPARE(m_sound.messages[3].value, expected[0]);
    }

    void inputDuringPlayRunsAfterTheNote()
    {
        ClickKey(0);
        QVERIFY(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        m_sound.Clear();
        bool judgeStillEnabled = false;
        QTimer::singleShot(200, this, [&] {
            QTest::mouseClick(Button(CVelmoraDlg::IDC_CHANGE), Qt::LeftButton);
            judgeStillEnabled = Button(CVelmoraDlg::IDC_JUDGE)->isEnabled();
        });
        ClickPlay();
        QVERIFY2(judgeStillEnabled, "Change ran during the note");
        QCOMPARE(m_sound.messages.size(), 3u);
        QTRY_VERIFY(!Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        QCOMPARE(m_dlg->Quiz().m_nSelectedNote, NO_NOTE);
    }

    // Held back during Play, the two presses of a double-click still sound the key once.
    void doubleClickDuringPlaySoundsTheKeyOnce()
    {
        const QPoint at = Keyboard()->mapTo(m_dlg.get(), KeyPoint(7));
        QTimer::singleShot(300, this, [&] { QTest::mouseDClick(m_dlg->windowHandle(), Qt::LeftButton, {}, at); });
        ClickPlay();
        // The whole sequence below shows the key sounding once, after the question.
        QTRY_VERIFY(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        QCoreApplication::processEvents();
        QVERIFY(!Keyboard()->IsHolding());
        const auto& q = m_dlg->Quiz();
        const std::vector<std::uint32_t> expected = {MidiMessage::ProgramChange(q.m_nQuestionProgram),
                                                     MidiMessage::NoteOn(q.m_nQuestionNote),
                                                     MidiMessage::NoteOff(q.m_nQuestionNote),
                                                     MidiMessage::ProgramChange(0),
                                                     MidiMessage::NoteOn(67),
                                                     MidiMessage::NoteOff(67)};
        QCOMPARE(m_sound.Values(), expected);
        QCOMPARE(q.m_nSelectedNote, 67);
    }

    void changeDrawsANewHiddenQuestion()
    {
        ClickKey(3);
        m_now += 60;
        QTest::mouseClick(Button(CVelmoraDlg::IDC_CHANGE), Qt::LeftButton);
        std::srand(static_cast<unsigned>(m_now));
        const auto& q = m_dlg->Quiz();
        QCOMPARE(int(q.m_nQuestionNote), 60 + std::rand() % 13);
        QCOMPARE(q.m_nQuestionProgram, std::rand() % 128);
        QCOMPARE(q.m_nSelectedNote, NO_NOTE);
        QVERIFY(!Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        QCOMPARE(Keyboard()->Picture().toImage(), ResourceModule().LoadBitmap(101).toImage());
        QCOMPARE(m_sound.messages.size(), 3u);

        m_sound.Clear();
        QTest::mouseClick(Button(CVelmoraDlg::IDC_JUDGE), Qt::LeftButton);
        QVERIFY(m_sound.feedback.empty());
    }

    void questionListChoosesTheQuestionProgram()
    {
        auto* list = List(CVelmoraDlg::IDC_QUESTION_INSTRUMENT);
        const auto note = m_dlg->Quiz().m_nQuestionNote;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, 0);
        QCOMPARE(m_dlg->Quiz().m_nQuestionNote, note);
        QVERIFY(m_sound.messages.empty());
        QCOMPARE(m_sound.preloads.back(), 0);
        ClickPlay();
        QCOMPARE(m_sound.messages.front().value, MidiMessage::ProgramChange(0));

        m_now += 5;
        QTest::keyClick(list, Qt::Key_Up);
        std::srand(static_cast<unsigned>(m_now));
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, std::rand() % 128);
        QCOMPARE(m_dlg->Quiz().m_nQuestionNote, note);
    }

    void typedTextThatNamesNoEntryKeepsTheProgram_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no such name") << QStringLiteral("zzz");
        // "シンセ・ベース", the start of "シンセ・ベース１" (program 38): not completed to it.
        QTest::newRow("start of an entry") << QStringLiteral("シンセ・ベース");
    }
    void typedTextThatNamesNoEntryKeepsTheProgram()
    {
        QFETCH(QString, typed);
        auto* list = List(CVelmoraDlg::IDC_QUESTION_INSTRUMENT);
        QCOMPARE(list->findText(typed), -1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, 1);
        list->lineEdit()->selectAll();
        // Key by key, as typing or an input method's commit sends them (keyClicks knows only ASCII).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, list->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(list->lineEdit()->text(), typed);
        QTest::mouseClick(Button(CVelmoraDlg::IDC_CHANGE), Qt::LeftButton);
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, 1);
        QCOMPARE(list->count(), 129);
    }

    void keyboardListChangesTheNextKeysProgram()
    {
        auto* list = List(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT);
        const auto questionProgram = m_dlg->Quiz().m_nQuestionProgram;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(m_dlg->Quiz().m_nKeyboardProgram, 1);
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, questionProgram);
        QVERIFY(m_sound.messages.empty());
        QCOMPARE(m_sound.preloads.at(m_sound.preloads.size() - 2), 1);
        ClickKey(4);
        QCOMPARE(m_sound.messages.front().value, MidiMessage::ProgramChange(1));
    }

    void listPopupShowsEveryNameWhole_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("question list") << int(CVelmoraDlg::IDC_QUESTION_INSTRUMENT);
        QTest::newRow("keyboard list") << int(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT);
    }
    void listPopupShowsEveryNameWhole()
    {
        QFETCH(int, id);
        auto* list = List(id);
        const int index = list->currentIndex();
        const auto preloads = m_sound.preloads;
        auto* view = list->view();
        list->showPopup();
        QTRY_VERIFY(view->isVisible());
        int widest = 0;
        for (int row = 0; row < list->count(); ++row)
            widest = std::max(widest, view->sizeHintForIndex(list->model()->index(row, 0)).width());
        const int room = view->viewport()->width();
        QVERIFY2(widest <= room, qPrintable(QStringLiteral("widest name %1 px, room %2 px").arg(widest).arg(room)));

        list->hidePopup();
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(list->currentIndex(), index);
        QCOMPARE(m_sound.preloads, preloads);
        QVERIFY(m_sound.messages.empty());
    }

    void keyPressSoundsUntilRelease()
    {
        const QPoint client(52, 109);
        QTest::mousePress(Keyboard(), Qt::LeftButton, {}, Keyboard()->mapFromParent(client));
        QCOMPARE(m_dlg->Quiz().m_nSelectedNote, 60);
        const std::vector<std::uint32_t> started = {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(60)};
        QCOMPARE(m_sound.Values(), started);
        QCOMPARE(Keyboard()->Picture().toImage(), ResourceModule().LoadBitmap(200).toImage());
        QVERIFY(!Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        QTest::mouseRelease(Keyboard(), Qt::LeftButton, {}, Keyboard()->mapFromParent(client));
        QCOMPARE(m_sound.messages.back().value, MidiMessage::NoteOff(60));
        QVERIFY(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
    }

    void judgeShowsTheVerdictWithItsSound_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sound");
        QTest::newRow("correct") << 0 << "正解！" << SOUND_RIGHT_ANSWER;
        QTest::newRow("picked below") << -1 << "もっと高音です" << SOUND_WRONG_ANSWER;
        QTest::newRow("picked above") << +1 << "もっと低音です" << SOUND_WRONG_ANSWER;
    }
    void judgeShowsTheVerdictWithItsSound()
    {
        QFETCH(int, direction);
        QFETCH(QString, text);
        QFETCH(int, sound);
        const int key = KeyRelativeToQuestion(direction);
        if (key < 0)
            QSKIP("the drawn question has no key on that side");
        ClickKey(key);
        for (int round = 0; round < 2; ++round) {
            m_sound.Clear();
            const Box box = JudgeAndCaptureBox();
            QCOMPARE(box.title, QStringLiteral("Velmora"));
            QCOMPARE(box.text, text);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.feedbackWhenShown, std::vector<int>{sound});
            QVERIFY(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
            QVERIFY(m_sound.messages.empty());
        }
    }

    void judgeAfterAMissDoesNothing()
    {
        ClickKey(2);
        m_sound.Clear();
        QTest::mouseClick(Keyboard(), Qt::LeftButton, {}, QPoint(10, 30));
        QCOMPARE(m_dlg->Quiz().m_nSelectedNote, NO_NOTE);
        QVERIFY(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
        QCOMPARE(Keyboard()->Picture().toImage(), ResourceModule().LoadBitmap(101).toImage());
        QTest::mouseClick(Button(CVelmoraDlg::IDC_JUDGE), Qt::LeftButton);
        QVERIFY(m_sound.feedback.empty());
        QVERIFY(m_sound.messages.empty());
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == m_dlg.get());
        QCOMPARE(m_dlg->State().Current(), DialogState::Mode::Idle);
    }

    // The window's end during Play stops the question note (the dialog no longer waits it out).
    void destroyingTheDialogDuringPlayStopsTheQuestion()
    {
        QTest::mouseClick(Button(CVelmoraDlg::IDC_PLAY), Qt::LeftButton);
        QCOMPARE(m_dlg->State().Current(), DialogState::Mode::QuestionSounding);
        const std::uint8_t question = m_dlg->Quiz().m_nQuestionNote;
        m_dlg.reset();
        QCOMPARE(m_sound.messages.back().value, MidiMessage::NoteOff(question));
        QCOMPARE(m_sound.closes, 1);
    }

    // The dialog reports to its recorder: the first Judge of a question is its answer, timed from
    // the first Play; later Judges only count; Change begins the next question.
    void judgeRecordsTheFirstAnswerOfEachQuestion()
    {
        std::int64_t steady = 5000;
        m_dlg->SetMomentClock([&steady] { return Moment{1'798'893'310'250, 540, steady}; });
        ClickPlay();
        steady += 2500;
        const int question = m_dlg->Quiz().m_nQuestionNote;
        const int key = question == 60 ? 1 : 0;
        ClickKey(key);
        JudgeAndCaptureBox();
        ClickKey(question - 60);
        JudgeAndCaptureBox();
        QCOMPARE(m_dlg->Recorder().Answers().size(), 1u);
        const Answer first = m_dlg->Recorder().Answers()[0];
        QCOMPARE(int(first.questionNote), question);
        QCOMPARE(int(first.answeredNote), 60 + key);
        QCOMPARE(first.questionProgram, m_dlg->Quiz().m_nQuestionProgram);
        QCOMPARE(first.judgeCount, 2);
        QCOMPARE(first.answerMs, std::optional<std::int64_t>(2500));
        QCOMPARE(first.utcOffsetMinutes, 540);

        m_now += 60;
        QTest::mouseClick(Button(CVelmoraDlg::IDC_CHANGE), Qt::LeftButton);
        QTest::mouseClick(Button(CVelmoraDlg::IDC_JUDGE), Qt::LeftButton);  // nothing picked, disabled
        ClickKey(5);
        JudgeAndCaptureBox();
        QCOMPARE(m_dlg->Recorder().Answers().size(), 2u);
        QCOMPARE(m_dlg->Recorder().Answers()[1].answerMs, std::optional<std::int64_t>());
        QCOMPARE(m_dlg->Recorder().Answers()[1].judgeCount, 1);
    }

    void changeDrawsByTheDrillsWeightsWhenGiven()
    {
        NoteWeights weights{};
        weights.fill(0.25);
        weights[9] = 50.0;
        int asked = 0;
        m_dlg->SetDrawWeights([&] {
            ++asked;
            return std::optional<NoteWeights>(weights);
        });
        m_now += 60;
        QTest::mouseClick(Button(CVelmoraDlg::IDC_CHANGE), Qt::LeftButton);
        QCOMPARE(asked, 1);
        std::srand(static_cast<unsigned>(m_now));
        QCOMPARE(int(m_dlg->Quiz().m_nQuestionNote), 60 + DrawWeighted(weights, std::rand()));

        m_dlg->SetDrawWeights([] { return std::optional<NoteWeights>(); });
        m_now += 60;
        QTest::mouseClick(Button(CVelmoraDlg::IDC_CHANGE), Qt::LeftButton);
        std::srand(static_cast<unsigned>(m_now));
        // Drill off: the uniform draw.
        QCOMPARE(int(m_dlg->Quiz().m_nQuestionNote), 60 + std::rand() % 13);
    }

    void destroyingTheDialogDuringAHoldStopsTheNote()
    {
        PressKey(7);
        QCOMPARE(m_sound.messages.back().value, MidiMessage::NoteOn(67));
        m_dlg.reset();
        QCOMPARE(m_sound.messages.back().value, MidiMessage::NoteOff(67));
        QCOMPARE(m_sound.closes, 1);
    }

    void everyWayOutEndsTheDialogAndClosesTheOutput_data()
    {
        QTest::addColumn<std::function<void(VelmoraDlgTest*)>>("leave");
        QTest::addColumn<int>("result");
        using T = VelmoraDlgTest;
        QTest::newRow("exit button") << std::function([](T* t) {
            QTest::mouseClick(t->Button(CVelmoraDlg::IDCANCEL), Qt::LeftButton);
        }) << int(QDialog::Rejected);
        QTest::newRow("escape") << std::function([](T* t) { QTest::keyClick(t->m_dlg.get(), Qt::Key_Escape); })
                                << int(QDialog::Rejected);
        QTest::newRow("close box") << std::function([](T* t) { t->m_dlg->close(); }) << int(QDialog::Rejected);
        QTest::newRow("enter on focused exit")
            << std::function([](T*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); })
            << int(QDialog::Rejected);
        QTest::newRow("space on focused exit")
            << std::function([](T*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); })
            << int(QDialog::Rejected);
        QTest::newRow("enter in a list's edit field") << std::function([](T* t) {
            auto* list = t->List(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT);
            list->setFocus();
            QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        }) << int(QDialog::Accepted);
    }
    void everyWayOutEndsTheDialogAndClosesTheOutput()
    {
        QFETCH(std::function<void(VelmoraDlgTest*)>, leave);
        QFETCH(int, result);
        QSignalSpy finished(m_dlg.get(), &QDialog::finished);
        leave(this);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_sound.closes, 0);
        m_dlg.reset();
        QCOMPARE(m_sound.closes, 1);
    }
};

QTEST_MAIN(VelmoraDlgTest)
#include "VelmoraDlgTest.moc"
