#pragma once

#include <QString>

// Where the game keeps its two files, by the XDG base-directory rules read from the environment:
// $XDG_DATA_HOME/velmora and $XDG_CONFIG_HOME/velmora when those are absolute (relative ones are
// ignored, as the rules say), else $HOME/.local/share/velmora and $HOME/.config/velmora. Empty when
// neither applies: HOME unset, relative, or not an existing folder (no HOME is ever made).
namespace HistoryPlaces {
QString DataFolder();
QString ConfigFolder();
// Why the folders are empty, for one stderr line; empty when they are not.
QString NoHomeReason();
// `path` as the player reads it: the home folder shown as ~.
QString Shown(const QString& path);
}  // namespace HistoryPlaces
