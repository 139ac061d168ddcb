#include "VelmoraDlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <utility>

#include "DeferredInput.h"
#include "InstrumentCatalogue.h"
#include "InstrumentList.h"
#include "KeyboardPicture.h"
#include "MidiNotes.h"
#include "SoundOutput.h"
#include "TranslatedText.h"
#include "TypedKeys.h"

namespace {

// The template's dialog units in pixels of its 9-point font, rounded half up.
int DluX(int x)
{
    return (x * 7 + 2) / 4;
}
int DluY(int y)
{
    return (y * 3 + 1) / 2;
}
QRect DluRect(int x, int y, int w, int h)
{
    return {DluX(x), DluY(y), DluX(w), DluY(h)};
}

// How long a letter key's release waits for the press that would make it an auto-repeat; the
// pair arrives together, but may be read from the window system in two turns.
constexpr int TYPED_REPEAT_GAP_MS = 15;

constexpr int TEMPLATE_WIDTH = 199;
constexpr int TEMPLATE_HEIGHT = 144;
constexpr char16_t CAPTION[] = u"Velmora";

QString Text(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text, QRect rect)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(rect);
    return button;
}

InstrumentList* MakeList(QWidget* parent, int id, QRect rect)
{
    auto* list = new InstrumentList(parent);
    list->setObjectName(QStringLiteral("control%1").arg(id));
    list->setMaxVisibleItems(20);
    list->move(rect.topLeft());
    list->resize(rect.width(), list->sizeHint().height());
    return list;
}

// The families of `wanted` that are installed, in order; all of them when none is. A family that is
// not installed would send the first font lookup through fontconfig's fallback search for it.
QStringList InstalledFamilies(const QStringList& wanted)
{
    QStringList installed;
    for (const auto& family : wanted) {
        if (QFontDatabase::hasFamily(family))
            installed.append(family);
    }
    return installed.isEmpty() ? wanted : installed;
}

QStringList InstrumentNames()
{
    QStringList names;
    names.reserve(InstrumentCatalogue::PROGRAM_COUNT);
    for (auto name : InstrumentCatalogue::Names())
        names.append(TranslatedText(InstrumentCatalogue::TEXT_CONTEXT, name));
    return names;
}

// Now, as an answer records it.
Moment CurrentMoment()
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return {now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60,
            std::chrono::duration_cast<std::chrono::milliseconds>(steady).count()};
}

}  // namespace

CVelmoraDlg::CVelmoraDlg(SoundOutput& sound, QuizState::Clock clock, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_quiz(std::move(clock)),
      m_momentClock(CurrentMoment),
      m_sound(sound),
      m_practice(
          m_state, [this](KeyHit key, KeyHit right) { m_keyboard->SetPicture(m_pictures.Of(key, right)); },
          [this] { return m_momentClock(); })
{
    setObjectName(QStringLiteral("dialog%1").arg(IDD_VELMORA_DIALOG));
    setWindowTitle(Text(CAPTION));
    QFont font;
    font.setFamilies(InstalledFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP")}));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(DluX(TEMPLATE_WIDTH), DluY(TEMPLATE_HEIGHT));
    m_questionTimer.setSingleShot(true);
    m_questionTimer.setTimerType(Qt::PreciseTimer);
    m_questionTimer.setInterval(TIMED_NOTE_MS);
    CreateControls();
    MapMessages();
}

CVelmoraDlg::~CVelmoraDlg()
{
    // The picture control outlives this object's members: no handler may run from it now.
    m_keyboard->disconnect(this);
    m_practice.disconnect(this);
    m_practice.Stop();
    if (m_hMidiOut) {
        if (m_state.Current() == DialogState::Mode::QuestionSounding)
            NoteStop(*m_hMidiOut, m_quiz.m_nQuestionNote);
        for (const std::uint8_t note : m_keyHolds.HeldNotes())
            NoteStop(*m_hMidiOut, note);
        m_hMidiOut->Close();
    }
}

void CVelmoraDlg::CreateControls()
{
    m_exit = MakeButton(this, IDCANCEL, tr("終了"), DluRect(159, 123, 33, 14));
    m_play = MakeButton(this, IDC_PLAY, tr("再生"), DluRect(121, 7, 33, 14));
    m_questionInstrument = MakeList(this, IDC_QUESTION_INSTRUMENT, DluRect(7, 7, 113, 30));
    m_change = MakeButton(this, IDC_CHANGE, tr("変更"), DluRect(159, 7, 33, 14));
    m_keyboard = new KeyboardPicture(this);
    m_keyboard->setObjectName(QStringLiteral("control%1").arg(IDC_KEYBOARD));
    m_keyboard->move(DluX(7), DluY(29));
    m_judge = MakeButton(this, IDC_JUDGE, tr("判定"), DluRect(121, 123, 33, 14));
    m_keyboardInstrument = MakeList(this, IDC_KEYBOARD_INSTRUMENT, DluRect(7, 124, 113, 30));
    QWidget::setTabOrder(m_exit, m_play);
    QWidget::setTabOrder(m_play, m_questionInstrument);
    QWidget::setTabOrder(m_questionInstrument, m_change);
    QWidget::setTabOrder(m_change, m_judge);
    QWidget::setTabOrder(m_judge, m_keyboardInstrument);
}

// The dialog's message map: each control event and the handler it runs.
void CVelmoraDlg::MapMessages()
{
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_play, &QPushButton::clicked, this, &CVelmoraDlg::OnBnClickedPlay);
    connect(m_change, &QPushButton::clicked, this, &CVelmoraDlg::OnBnClickedChange);
    connect(m_questionInstrument, &QComboBox::activated, this, &CVelmoraDlg::OnCbnSelchangeQuestionInstrument);
    connect(m_keyboard, &KeyboardPicture::Clicked, this, &CVelmoraDlg::OnStnClickedKeyboard);
    connect(m_keyboard, &KeyboardPicture::HoldReleased, this, &CVelmoraDlg::OnKeyboardHoldReleased);
    connect(m_judge, &QPushButton::clicked, this, &CVelmoraDlg::OnBnClickedJudge);
    connect(m_keyboardInstrument, &QComboBox::activated, this, &CVelmoraDlg::OnCbnSelchangeKeyboardInstrument);
    connect(&m_questionTimer, &QTimer::timeout, this, &CVelmoraDlg::OnQuestionNoteEnded);
    connect(&m_practice, &PracticeRun::Started, this, &CVelmoraDlg::OnPracticeStarted);
    connect(&m_practice, &PracticeRun::Ended, this, &CVelmoraDlg::OnPracticeEnded);
}

QWidget* CVelmoraDlg::GetDlgItem(int id) const
{
    switch (id) {
    case IDCANCEL:
        return m_exit;
    case IDC_PLAY:
        return m_play;
    case IDC_QUESTION_INSTRUMENT:
        return m_questionInstrument;
    case IDC_CHANGE:
        return m_change;
    case IDC_KEYBOARD_INSTRUMENT:
        return m_keyboardInstrument;
    case IDC_KEYBOARD:
        return m_keyboard;
    case IDC_JUDGE:
        return m_judge;
    default:
        return nullptr;
    }
}

void CVelmoraDlg::SetLanguage(const LanguageRow& language)
{
    m_pictureSet = language.pictureSet;
}

void CVelmoraDlg::setVisible(bool visible)
{
    if (visible && !m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CVelmoraDlg::OnInitDialog()
{
    m_hInstance = ResourceModule(m_pictureSet);

    // Each list is filled in one insertion; the names are measured when a list first opens.
    const QStringList names = InstrumentNames();
    m_questionInstrument->addItems(
        QStringList(TranslatedText(InstrumentCatalogue::TEXT_CONTEXT, InstrumentCatalogue::RANDOM_ENTRY)) + names);
    m_questionInstrument->setCurrentIndex(0);
    m_keyboardInstrument->addItems(names);
    m_keyboardInstrument->setCurrentIndex(0);

    m_judge->setEnabled(false);
    m_keyboard->SetPicture(m_pictures.Of(KeyHit::None()));
    m_quiz.Start();
    m_recorder.QuestionStarted();
    m_sound.Open();
    m_hMidiOut = &m_sound;
    m_practice.SetSound(m_hMidiOut);
    PreloadPrograms();

    m_exit->setFocus();
    return true;
}

void CVelmoraDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_firstFramePainted)
        return;
    m_firstFramePainted = true;
    QTimer::singleShot(0, this, &CVelmoraDlg::ShowIcon);
    QTimer::singleShot(0, this, &CVelmoraDlg::DecodeNextPicture);
}

void CVelmoraDlg::ShowIcon()
{
    m_hIcon = m_hInstance.LoadIcon(IDR_MAINFRAME);
    setWindowIcon(m_hIcon);
}

void CVelmoraDlg::DecodeNextPicture()
{
    if (m_pictures.DecodeNext())
        QTimer::singleShot(0, this, &CVelmoraDlg::DecodeNextPicture);
}

bool CVelmoraDlg::event(QEvent* event)
{
    // A box opened over the window (the verdict, the help) takes the keyboard and the pointer: the
    // keys held end, as at Play, so its sound is heard alone and no release is waited for.
    if (event->type() == QEvent::WindowBlocked && m_state.On(DialogState::Event::BoxOpened)) {
        ReleaseTypedKeys();
        ReleaseMidiKeys();
    }
    if (event->type() == QEvent::WindowUnblocked)
        m_state.On(DialogState::Event::BoxClosed);
    return QDialog::event(event);
}

void CVelmoraDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc ends a practice session, not the game.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_state.InPractice()) {
        event->accept();
        m_practice.Stop();
        return;
    }
    // The letter keys play the picture's keys where typing means nothing else: an edit field or an
    // open list that has the focus takes the letters it types before they reach the dialog. In a
    // practice session they are its answers, and sound nothing.
    const auto key = TypedKeys::KeyIndexOfScanCode(event->nativeScanCode());
    const DialogState::Gate letters = m_state.GateOf(DialogState::Source::Letters);
    if (key && letters != DialogState::Gate::Pass) {
        event->accept();
        if (!event->isAutoRepeat() && TypedKeys::KeyIndexOf(*event))
            KeyToPractice(m_quiz.NoteOfKey(KeyHit::Key(*key)), letters);
        return;
    }
    if (key) {
        // A press right behind the release of the same key, at the same time, is the window
        // system's auto-repeat. A letter held down, sounding or not, starts nothing until it has
        // gone up, whatever modifiers come with its repeats.
        if (!m_keyHolds.LetterStarts(*key, event->timestamp(), event->isAutoRepeat())) {
            event->accept();
            return;
        }
        if (TypedKeys::KeyIndexOf(*event)) {
            event->accept();
            const KeyHit hit = KeyHit::Key(*key);
            const std::uint8_t note = m_quiz.NoteOfKey(hit);
            m_keyHolds.LetterPressed(*key, note);
            PressKey(hit, note, MidiMessage::MAX_VELOCITY);
            return;
        }
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // With no default button, Enter presses the focused push button and otherwise ends the dialog.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
    else
        accept();
}

void CVelmoraDlg::keyReleaseEvent(QKeyEvent* event)
{
    // A letter's release ends its note whatever modifiers were pressed during the hold.
    const auto key = TypedKeys::KeyIndexOfScanCode(event->nativeScanCode());
    if (!key) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    // X servers without detectable auto-repeat send each repeat as a release and a press, both
    // unmarked and at the same moment: the release counts only when no press follows at once. This
    // holds too for a letter whose note Play or the pointer ended while it was down: its repeats
    // must not start it again.
    m_keyHolds.LetterReleased(*key, event->timestamp());
    QTimer::singleShot(TYPED_REPEAT_GAP_MS, Qt::PreciseTimer, this, [this, key = *key] {
        const std::uint8_t note = m_keyHolds.LetterReleaseSettled(key);
        if (note != NO_NOTE)
            ReleaseNote(note);
    });
}

// A window that is no longer active gets no key releases: its held letters end now.
void CVelmoraDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        ReleaseTypedKeys();
    QDialog::changeEvent(event);
}

void CVelmoraDlg::ReleaseTypedKeys()
{
    for (const std::uint8_t note : m_keyHolds.TakeLetterNotes())
        ReleaseNote(note);
}

int CVelmoraDlg::GetCurSel(const QComboBox* list)
{
    return list->findText(list->currentText(), Qt::MatchExactly);
}

void CVelmoraDlg::PreloadPrograms()
{
    if (!m_hMidiOut)
        return;
    m_hMidiOut->PreloadProgram(m_quiz.m_nKeyboardProgram);
    m_hMidiOut->PreloadProgram(m_quiz.m_nQuestionProgram);
}

void CVelmoraDlg::OnBnClickedPlay()
{
    if (!m_state.On(DialogState::Event::PlayPressed))
        return;
    m_heldBack = std::make_unique<DeferredInput>(this);
    m_playHadFocus = m_play->hasFocus();
    m_play->setEnabled(false);
    m_recorder.Played(m_momentClock());
    // The question sounds alone: held letters and MIDI keys stop. A MIDI key's release would
    // otherwise end the question note when it is the same note.
    ReleaseTypedKeys();
    ReleaseMidiKeys();
    if (m_hMidiOut)
        StartTimedNote(*m_hMidiOut, m_quiz.m_nQuestionProgram, m_quiz.m_nQuestionNote);
    m_questionTimer.start();
}

void CVelmoraDlg::OnQuestionNoteEnded()
{
    if (m_hMidiOut)
        NoteStop(*m_hMidiOut, m_quiz.m_nQuestionNote);
    m_state.On(DialogState::Event::QuestionEnded);
    m_play->setEnabled(true);
    if (m_playHadFocus)
        m_play->setFocus();
    m_heldBack.reset();
}

void CVelmoraDlg::OnBnClickedChange()
{
    // The question's answer is final before the drill draws the next from the answers.
    m_recorder.EndQuestion();
    const std::optional<NoteWeights> weights = m_drawWeights ? m_drawWeights() : std::nullopt;
    if (weights)
        m_quiz.NewQuestion(GetCurSel(m_questionInstrument), *weights);
    else
        m_quiz.NewQuestion(GetCurSel(m_questionInstrument));
    m_recorder.QuestionStarted();
    PreloadPrograms();
    m_keyboard->SetPicture(m_pictures.Of(KeyHit::None()));
    m_judge->setEnabled(false);
}

void CVelmoraDlg::OnCbnSelchangeQuestionInstrument()
{
    m_quiz.QuestionInstrumentChosen(GetCurSel(m_questionInstrument));
    PreloadPrograms();
}

void CVelmoraDlg::OnCbnSelchangeKeyboardInstrument()
{
    m_quiz.KeyboardInstrumentChosen(GetCurSel(m_keyboardInstrument));
    PreloadPrograms();
}

// The picture has hit-tested the press and, on a key, holds until the button goes up.
void CVelmoraDlg::OnStnClickedKeyboard(KeyHit hit)
{
    const DialogState::Gate pointer = m_state.GateOf(DialogState::Source::Pointer);
    if (pointer != DialogState::Gate::Pass) {
        if (!hit.IsNone())
            KeyToPractice(m_quiz.NoteOfKey(hit), pointer);
        return;
    }
    // The pointer's hold keeps key releases from the dialog until it ends, so held letters end here.
    ReleaseTypedKeys();
    if (hit.IsNone()) {
        m_quiz.KeyPicked(hit);
        m_keyboard->SetPicture(m_pictures.Of(hit));
        return;
    }
    if (m_keyboard->IsHolding())
        m_state.On(DialogState::Event::HoldStarted);
    const std::uint8_t note = m_quiz.NoteOfKey(hit);
    m_keyHolds.PointerPressed(note);
    PressKey(hit, note, MidiMessage::MAX_VELOCITY);
}

// The end of the pointer's hold.
void CVelmoraDlg::OnKeyboardHoldReleased()
{
    m_state.On(DialogState::Event::HoldEnded);
    const std::uint8_t note = m_keyHolds.TakePointerNote();
    if (note != NO_NOTE)
        ReleaseNote(note);
}

void CVelmoraDlg::PressNote(std::uint8_t note, std::uint8_t velocity)
{
    PressKey(m_quiz.KeyOfNote(note), note, velocity);
}

void CVelmoraDlg::PressKey(KeyHit key, std::uint8_t note, std::uint8_t velocity)
{
    if (m_keyHolds.Press(note))
        StrikeKey(key, note, velocity);
}

// A key of the picture becomes the pick, shown red before its note starts.
void CVelmoraDlg::StrikeKey(KeyHit key, std::uint8_t note, std::uint8_t velocity)
{
    if (!key.IsNone()) {
        m_quiz.KeyPicked(key);
        m_keyboard->SetPicture(m_pictures.Of(key));
    }
    m_recorder.KeySounded();
    if (m_hMidiOut)
        NoteStart(*m_hMidiOut, m_quiz.m_nKeyboardProgram, note, velocity);
}

// A key goes up: its note stops once nothing else holds it; a key of the picture may be judged.
void CVelmoraDlg::ReleaseNote(std::uint8_t note)
{
    const KeyHolds::Ending ending = m_keyHolds.Release(note);
    if (ending == KeyHolds::Ending::NotHeld)
        return;
    if (ending == KeyHolds::Ending::Last && m_hMidiOut)
        NoteStop(*m_hMidiOut, note);
    if (!m_quiz.KeyOfNote(note).IsNone())
        m_judge->setEnabled(true);
}

void CVelmoraDlg::KeyDown(std::uint8_t note, std::uint8_t velocity)
{
    const DialogState::Gate midi = m_state.GateOf(DialogState::Source::Midi);
    if (midi != DialogState::Gate::Pass) {
        KeyToPractice(note, midi);
        return;
    }
    // A note struck again while held (two keyboards, or a note-on without its note-off) sounds
    // anew but still takes one release.
    switch (m_keyHolds.MidiDown(note)) {
    case KeyHolds::MidiPress::OutOfRange:
        return;
    case KeyHolds::MidiPress::Again:
        StrikeKey(m_quiz.KeyOfNote(note), note, velocity);
        return;
    case KeyHolds::MidiPress::First:
        PressNote(note, velocity);
        return;
    }
}

void CVelmoraDlg::KeyUp(std::uint8_t note)
{
    if (m_keyHolds.MidiUp(note))
        ReleaseNote(note);
}

void CVelmoraDlg::ReleaseMidiKeys()
{
    for (const std::uint8_t note : m_keyHolds.TakeMidiNotes())
        ReleaseNote(note);
}

void CVelmoraDlg::OnBnClickedJudge()
{
    const auto verdict = m_quiz.Judge();
    if (!verdict)
        return;
    m_recorder.Judged(m_quiz, m_momentClock());
    StartFeedbackSound(m_sound, *verdict);
    // The box is open until dismissed; the window's input waits on it (BoxOpen) without a loop of
    // its own.
    auto* box = new QMessageBox(QMessageBox::NoIcon, Text(CAPTION),
                                TranslatedText(VERDICT_TEXT_CONTEXT, VerdictText(*verdict)), QMessageBox::Ok, this);
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->show();
}

void CVelmoraDlg::KeyToPractice(std::uint8_t note, DialogState::Gate gate)
{
    if (m_state.InPractice())
        m_practice.KeyPressed(note, gate);
}

void CVelmoraDlg::OnPracticeStarted()
{
    // The keys held now would sound through the session: they end, as at Play.
    ReleaseTypedKeys();
    ReleaseMidiKeys();
    m_judgeBeforePractice = m_judge->isEnabled();
    for (QWidget* control :
         {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_change), static_cast<QWidget*>(m_judge),
          static_cast<QWidget*>(m_questionInstrument), static_cast<QWidget*>(m_keyboardInstrument)})
        control->setEnabled(false);
}

// The designed game goes on where it stood: its question, its pick and Judge as they were.
void CVelmoraDlg::OnPracticeEnded()
{
    for (QWidget* control : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_change),
                             static_cast<QWidget*>(m_questionInstrument), static_cast<QWidget*>(m_keyboardInstrument)})
        control->setEnabled(true);
    m_judge->setEnabled(m_judgeBeforePractice);
    m_keyboard->SetPicture(m_pictures.Of(m_quiz.KeyOfNote(m_quiz.m_nSelectedNote)));
}
