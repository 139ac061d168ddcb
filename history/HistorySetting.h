#pragma once

#include <QString>

// The one setting the game stores: whether the history is kept. It lives in
// HistoryPlaces::ConfigFolder()/velmora.conf (~/.config/velmora/); reading it creates nothing, and
// it is only written when the player changes it. `keep` is on for true, 1, yes and on (any case)
// only; false, 0, no, off and an empty value are off; anything else is off too, with one stderr
// line naming the value.
class HistorySetting {
public:
    // `file` empty: the default place above (none without a usable HOME: off, and a change holds
    // for this run only).
    explicit HistorySetting(QString file = {});

    static QString DefaultFile();
    bool Keep() const;
    // Writes the file (and its folder) only when the value changes; writes that fail are one
    // stderr line, the first time, and the value holds for this run.
    void SetKeep(bool keep);

private:
    QString m_file;
    mutable int m_cached = -1;  // -1 not read yet, else 0 or 1
    bool m_toldWriteFailed = false;
};
