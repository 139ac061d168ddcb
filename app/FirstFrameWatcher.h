#pragma once

#include <QObject>
#include <functional>

// Calls back once, right after a widget has painted for the first time: work that can wait for the
// window to be on the screen starts there.
class FirstFrameWatcher final : public QObject {
public:
    FirstFrameWatcher(QWidget* widget, std::function<void()> afterFirstFrame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_afterFirstFrame;
};
