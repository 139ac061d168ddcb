#pragma once

#include <QtGlobal>
#include <functional>

// Qt's X11 plugin ends the process with exit() when the X server goes, after one warning; no
// destructor runs then, so the history's end (its last try at the answers that wait, and its line
// about those it could not keep) would never come. This runs `end` when that warning passes, just
// before the exit, and passes the warning on. Qt gives no other notice of it. One at a time.
class LostDisplayEnd {
public:
    explicit LostDisplayEnd(std::function<void()> end);
    ~LostDisplayEnd();
    LostDisplayEnd(const LostDisplayEnd&) = delete;
    LostDisplayEnd& operator=(const LostDisplayEnd&) = delete;

    // Whether `message` is the warning Qt's X11 plugin gives before its exit().
    static bool IsLostConnection(QtMsgType type, const QString& message);

private:
    QtMessageHandler m_former = nullptr;
};
