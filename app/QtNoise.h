#pragma once

#include <QString>
#include <QtGlobal>

// Qt's warnings that tell the player nothing about the game, which goes on as well without what
// they name: QStandardPaths' about the session's runtime folder (XDG_RUNTIME_DIR unset or loosely
// permitted; Qt uses a folder of its own, and the game keeps nothing there), and Qt 6.8's note that
// it switched a locale that is not UTF-8 (LANG=C, or a locale not generated) to UTF-8, which is all
// the game needs of it.
bool IsQtNoise(QtMsgType type, const QString& message);

// Installs a message handler that drops that noise and passes every other message on to the
// handler installed before it. The game's stderr then holds its own lines only.
void DropQtNoise();
