#pragma once

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "KeyboardPicture.h"
#include "QuizState.h"
#include "ResourceModule.h"
#include "WatchedSoundOutput.h"

// A window wired like the game's dialog around the keyboard picture: the picture at client
// pixel (12, 44), the quiz state, the embedded bitmaps, a recording sound output, a Judge button
// the held key enables, and a Play button and an instrument list to try other input on.
class CKeyboardHarness : public QWidget {
public:
    // What the picture showed, and how many times it had been painted, when a message went out.
    struct Snapshot {
        QImage picture;
        int paints;
    };

    CKeyboardHarness();

    // The window point over a point of the picture.
    QPoint WindowPoint(QPoint picturePoint) const;

    CQuizState quiz;
    CResourceModule resources;
    CWatchedSoundOutput sound;
    std::vector<Snapshot> snapshots;
    int paints = 0;
    int plays = 0;
    QPushButton play{QStringLiteral("再生"), this};
    QPushButton judge{QStringLiteral("判定"), this};
    QComboBox instruments{this};
    // Declared last, so it goes first and a hold it ends still finds the sound output.
    CKeyboardPicture keyboard{this};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnStnClickedKeyboard();
    void OnKeyboardHoldReleased();
};
