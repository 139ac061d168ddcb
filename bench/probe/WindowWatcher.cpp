#include "WindowWatcher.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Windows can vanish or unmap between two requests: such errors only mean "not yet" or "gone".
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

ImagePtr Grab(Display* display, Window window, int x, int y, int width, int height)
{
    return ImagePtr(XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap));
}

// Sample rows across the window, judged for content.
constexpr int SAMPLE_ROWS = 16;
// Share of the sampled pixels that must differ from the first one for the window to count as drawn.
constexpr double CONTENT_SHARE = 0.01;
// Largest difference in any channel that still counts as the same colour.
constexpr long CHANNEL_TOLERANCE = 8;

bool SameColour(unsigned long a, unsigned long b)
{
    for (int shift : {0, 8, 16}) {
        const long ca = static_cast<long>((a >> shift) & 0xFF);
        const long cb = static_cast<long>((b >> shift) & 0xFF);
        if (std::labs(ca - cb) > CHANNEL_TOLERANCE)
            return false;
    }
    return true;
}

}  // namespace

WindowWatcher::WindowWatcher(Display* display, pid_t pid, int minWidth, int minHeight)
    : m_display(display),
      m_pid(pid),
      m_minWidth(minWidth),
      m_minHeight(minHeight),
      m_netWmPid(XInternAtom(display, "_NET_WM_PID", False))
{
    XSetErrorHandler(IgnoreError);
}

std::optional<pid_t> WindowWatcher::PidOf(Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, m_netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success)
        return std::nullopt;
    std::optional<pid_t> pid;
    if (data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

std::optional<Window> WindowWatcher::FindMapped()
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> best;
    long bestArea = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.width < m_minWidth || attributes.height < m_minHeight)
            continue;
        const long area = static_cast<long>(attributes.width) * attributes.height;
        if (area > bestArea && PidOf(children[i]) == m_pid) {
            best = children[i];
            bestArea = area;
            m_width = attributes.width;
            m_height = attributes.height;
        }
    }
    if (children)
        XFree(children);
    return best;
}

bool WindowWatcher::ShowsContent(Window window)
{
    long differing = 0;
    long total = 0;
    std::optional<unsigned long> first;
    for (int row = 0; row < SAMPLE_ROWS; ++row) {
        const int y = (2 * row + 1) * m_height / (2 * SAMPLE_ROWS);
        const ImagePtr image = Grab(m_display, window, 0, y, m_width, 1);
        if (!image)
            return false;
        for (int x = 0; x < m_width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, 0) & 0xFFFFFF;
            if (!first)
                first = pixel;
            differing += SameColour(pixel, *first) ? 0 : 1;
            ++total;
        }
    }
    return total > 0 && static_cast<double>(differing) >= CONTENT_SHARE * static_cast<double>(total);
}

bool WindowWatcher::Shows(Window window, const Expected& expected, double tolerance)
{
    if (expected.x + expected.width > m_width || expected.y + expected.height > m_height)
        return false;
    const ImagePtr image = Grab(m_display, window, expected.x, expected.y, expected.width, expected.height);
    if (!image)
        return false;
    long differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const unsigned long want = expected.rgb[static_cast<std::size_t>(y * expected.width + x)];
            differing += SameColour(XGetPixel(image.get(), x, y) & 0xFFFFFF, want) ? 0 : 1;
        }
    return static_cast<double>(differing) <= tolerance * static_cast<double>(expected.width * expected.height);
}

std::optional<WindowWatcher::Expected> ReadPpm(const std::string& path, int x, int y)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    file >> magic >> width >> height >> maxValue;
    file.get();
    if (!file || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "window_probe: %s is no 8-bit binary PPM\n", path.c_str());
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < static_cast<std::size_t>(width * height * 3)) {
        std::fprintf(stderr, "window_probe: %s is cut short\n", path.c_str());
        return std::nullopt;
    }
    WindowWatcher::Expected expected{x, y, width, height, {}};
    expected.rgb.reserve(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < static_cast<std::size_t>(width * height); ++i)
        expected.rgb.push_back(static_cast<unsigned long>(bytes[3 * i]) << 16 |
                               static_cast<unsigned long>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2]);
    return expected;
}
