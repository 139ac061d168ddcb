#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Watches the X server for the top-level window of one process and tells when it is mapped and
// when it shows more than a blank background, or a given picture at a given place.
class WindowWatcher {
public:
    // A picture the drawn window must show with its top-left corner at (x, y) of the window.
    struct Expected {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<unsigned long> rgb;  // 0xRRGGBB, row by row
    };

    WindowWatcher(Display* display, pid_t pid, int minWidth, int minHeight);

    // The process's largest viewable top-level window at least as big as the minimum, if any.
    std::optional<Window> FindMapped();
    // Whether the window shows something other than one colour, judged on a few rows across it.
    bool ShowsContent(Window window);
    // Whether the window shows `expected` with at most `tolerance` of its pixels different.
    bool Shows(Window window, const Expected& expected, double tolerance);
    // The window's size, once found.
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    std::optional<pid_t> PidOf(Window window);

    Display* m_display;
    pid_t m_pid;
    int m_minWidth;
    int m_minHeight;
    Atom m_netWmPid;
    int m_width = 0;
    int m_height = 0;
};

// Reads an 8-bit binary PPM (P6); empty on any fault, which is reported on stderr.
std::optional<WindowWatcher::Expected> ReadPpm(const std::string& path, int x, int y);
