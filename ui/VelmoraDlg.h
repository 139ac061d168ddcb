#pragma once

#include <QDialog>
#include <QIcon>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "AnswerRecorder.h"
#include "DialogState.h"
#include "KeyHolds.h"
#include "KeyboardPictures.h"
#include "LanguageTable.h"
#include "NoteInput.h"
#include "PracticeRun.h"
#include "QuizState.h"
#include "ResourceModule.h"

class DeferredInput;
class KeyboardPicture;
class SoundOutput;
class QComboBox;
class QPushButton;

// The game's one window: the two instrument lists, the keyboard picture and four buttons. It holds
// the quiz state and the MIDI output, and wires each control's event to one handler.
class CVelmoraDlg : public QDialog, public NoteInput {
    Q_OBJECT

public:
    // Control ids of the dialog template.
    enum ControlId {
        IDCANCEL = 2,
        IDC_PLAY = 1000,
        IDC_QUESTION_INSTRUMENT = 1001,
        IDC_CHANGE = 1002,
        IDC_KEYBOARD_INSTRUMENT = 1003,
        IDC_KEYBOARD = 1005,
        IDC_JUDGE = 1006,
    };

    static constexpr int IDD_VELMORA_DIALOG = 102;
    static constexpr int IDR_MAINFRAME = 128;

    // `sound` is the device behind the MIDI output and the feedback sounds; `clock` seeds the quiz.
    explicit CVelmoraDlg(
        SoundOutput& sound, QuizState::Clock clock = [] { return std::time(nullptr); }, QWidget* parent = nullptr);
    ~CVelmoraDlg() override;

    // The control of a template id, as the dialog manager finds it.
    QWidget* GetDlgItem(int id) const;
    const QuizState& Quiz() const { return m_quiz; }
    const KeyboardPictures& Pictures() const { return m_pictures; }
    // What the dialog is doing, which decides what each input does.
    const DialogState& State() const { return m_state; }
    // The trainer's practice session, which runs its trials through the dialog's state.
    PracticeRun& Practice() { return m_practice; }
    // This run's answers: the first Judge of each question. The dialog only reports to it.
    AnswerRecorder& Recorder() { return m_recorder; }
    // The weights Change draws the question note with; none (and no source) keeps the uniform draw.
    using DrawWeights = std::function<std::optional<NoteWeights>()>;
    void SetDrawWeights(DrawWeights weights) { m_drawWeights = std::move(weights); }
    // The clock the answers are stamped with (tests hold it still).
    using MomentClock = std::function<Moment()>;
    void SetMomentClock(MomentClock clock) { m_momentClock = std::move(clock); }

    // The keyboard pictures labelled in `language` (Japanese until then); before the dialog is shown.
    void SetLanguage(const LanguageRow& language);

    void setVisible(bool visible) override;

    // A key played by other means than the pointer, on the UI thread: `note` 60 to 72 is a press on
    // that key of the picture, as with the pointer, at `velocity` (1 to 127); other notes only
    // sound on the keyboard's instrument. Each note sounds until its own release.
    void PressNote(std::uint8_t note, std::uint8_t velocity);
    void ReleaseNote(std::uint8_t note);

    // A MIDI keyboard's keys: pressed and released as above, each at most once per note. While the
    // question sounds or a box is open over the window, keys going down are ignored, and so are
    // their releases (the state's MIDI gate).
    void KeyDown(std::uint8_t note, std::uint8_t velocity) override;
    void KeyUp(std::uint8_t note) override;

protected:
    // Builds the contents, draws the first question and opens the MIDI output; runs once, just
    // before the dialog is first shown.
    virtual bool OnInitDialog();
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void MapMessages();
    // Loads the application icon (all five sizes) and gives it to the window. Runs once, right
    // after the first frame is drawn, so decoding the icon does not hold up the window.
    void ShowIcon();
    // Decodes one more keyboard picture, and comes back in the next idle turn while any is left.
    // Started after the first frame, so neither that frame nor a press waits for the pictures.
    void DecodeNextPicture();
    // The selected index of an instrument list: -1 when its edit field names no entry.
    static int GetCurSel(const QComboBox* list);
    // The end of Play's one second: the question note stops and the input held back meanwhile runs.
    void OnQuestionNoteEnded();
    // Keeps the question's and the keyboard's programs ready to sound without delay.
    void PreloadPrograms();

    void OnBnClickedPlay();
    void OnBnClickedChange();
    void OnCbnSelchangeQuestionInstrument();
    void OnCbnSelchangeKeyboardInstrument();
    void OnStnClickedKeyboard(KeyHit hit);
    void OnKeyboardHoldReleased();
    // Ends the notes of the letter keys held down.
    void ReleaseTypedKeys();
    // Ends the notes of the MIDI keys held down; their releases then find nothing to end.
    void ReleaseMidiKeys();
    void OnBnClickedJudge();
    // A practice session takes the window's keys: Play, Change, Judge and the lists rest until it ends.
    void OnPracticeStarted();
    void OnPracticeEnded();
    // A key while the state does not pass it: counted or taken as a practice trial's answer.
    void KeyToPractice(std::uint8_t note, DialogState::Gate gate);
    // One more hold of `note`, played by `key` of the picture (none for a note beside it).
    void PressKey(KeyHit key, std::uint8_t note, std::uint8_t velocity);
    // Shows `key` as the pick when it is a key of the picture, and starts `note`.
    void StrikeKey(KeyHit key, std::uint8_t note, std::uint8_t velocity);

    QIcon m_hIcon;
    QuizState m_quiz;
    AnswerRecorder m_recorder;
    DrawWeights m_drawWeights;
    MomentClock m_momentClock;
    SoundOutput* m_hMidiOut = nullptr;
    std::string_view m_pictureSet;
    ResourceModule m_hInstance;
    KeyboardPictures m_pictures{m_hInstance};

    SoundOutput& m_sound;
    bool m_initialised = false;
    bool m_firstFramePainted = false;
    DialogState m_state;
    // Play's one second, and the input held back during it.
    QTimer m_questionTimer;
    std::unique_ptr<DeferredInput> m_heldBack;
    bool m_playHadFocus = false;
    PracticeRun m_practice;
    bool m_judgeBeforePractice = false;
    // The notes the pointer, the letter keys and a MIDI keyboard hold down.
    KeyHolds m_keyHolds;

    QPushButton* m_exit = nullptr;
    QPushButton* m_play = nullptr;
    QComboBox* m_questionInstrument = nullptr;
    QPushButton* m_change = nullptr;
    KeyboardPicture* m_keyboard = nullptr;
    QPushButton* m_judge = nullptr;
    QComboBox* m_keyboardInstrument = nullptr;
};
