// window_probe: starts a program and reports, from the X server's side, when its window is mapped
// and when it is first drawn:
//   window_probe [--timeout S] [--interval-ms N] [--min-size W,H] [--expect X,Y,FILE.ppm] -- PROGRAM ARGS...
// Prints one line "pid=P window=0xW width=W height=H mapped_ms=M drawn_ms=D" (milliseconds from just
// before the program's exec), then waits for the program and exits with its status. Drawn means the
// window shows more than one colour, or with --expect that it shows the picture FILE at (X, Y).
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "WindowWatcher.h"

namespace {

// Share of the expected picture's pixels that may differ (anti-aliasing, a focus frame).
constexpr double EXPECT_TOLERANCE = 0.02;

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Options {
    double timeoutS = 60.0;
    double intervalMs = 2.0;
    int minWidth = 64;
    int minHeight = 64;
    std::optional<WindowWatcher::Expected> expected;
    std::vector<char*> command;
};

int Usage()
{
    std::fprintf(stderr, "usage: window_probe [--timeout S] [--interval-ms N] [--min-size W,H] "
                         "[--expect X,Y,FILE.ppm] -- PROGRAM ARGS...\n");
    return 2;
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const char* value = argv[++i];
        if (name == "--timeout") {
            options.timeoutS = std::atof(value);
        } else if (name == "--interval-ms") {
            options.intervalMs = std::atof(value);
        } else if (name == "--min-size") {
            if (std::sscanf(value, "%d,%d", &options.minWidth, &options.minHeight) != 2)
                return std::nullopt;
        } else if (name == "--expect") {
            int x = 0;
            int y = 0;
            int consumed = 0;
            if (std::sscanf(value, "%d,%d,%n", &x, &y, &consumed) != 2 || consumed == 0)
                return std::nullopt;
            options.expected = ReadPpm(value + consumed, x, y);
            if (!options.expected)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        return std::nullopt;
    options.command.push_back(nullptr);
    return options;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto options = Parse(argc, argv);
    if (!options)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: cannot open the X display\n");
        return 1;
    }
    std::fflush(stdout);
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("window_probe: fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(options->command[0], options->command.data());
        std::fprintf(stderr, "window_probe: cannot start %s: %s\n", options->command[0], std::strerror(errno));
        _exit(127);
    }

    WindowWatcher watcher(display, pid, options->minWidth, options->minHeight);
    std::optional<Window> window;
    double mapped = -1.0;
    double drawn = -1.0;
    while (drawn < 0.0) {
        const double now = NowMs();
        if (now - start > options->timeoutS * 1e3) {
            std::printf("pid=%d timeout mapped_ms=%.1f\n", pid, mapped);
            std::fflush(stdout);
            kill(pid, SIGTERM);
            WaitFor(pid);
            return 3;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::printf("pid=%d exited\n", pid);
            return 4;
        }
        if (!window) {
            window = watcher.FindMapped();
            if (window)
                mapped = NowMs() - start;
        }
        if (window) {
            const bool shown = options->expected ? watcher.Shows(*window, *options->expected, EXPECT_TOLERANCE)
                                                 : watcher.ShowsContent(*window);
            if (shown)
                drawn = NowMs() - start;
        }
        if (drawn < 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(options->intervalMs));
    }
    std::printf("pid=%d window=0x%lx width=%d height=%d mapped_ms=%.2f drawn_ms=%.2f\n", pid, *window, watcher.Width(),
                watcher.Height(), mapped, drawn);
    std::fflush(stdout);
    XCloseDisplay(display);
    return WaitFor(pid);
}
