/*
 * Copies the root window's pixels into an RGBA picture, and finds top-level windows and their
 * processes by title. WindowProcess goes through FindWindow and then reads the PID property of the
 * window found. Both window queries hold an error guard around their X calls, because other
 * programs can close windows between one call and the next.
 */
#include "ScreenGrab.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace
{
// Windows come and go while the tree is read: a program closes its window,
// or opens one, between the listing and the questions about each window.
// An error about a window that is gone only means that window is not the one
// sought; Xlib's own handler would end the test process.
class VanishedWindowsIgnored
{
public:
    // The handler is process-wide. A second guard made while this one lives would store Handle
    // itself in previous_, and Handle would then call itself without end on an error it does not
    // ignore.
    explicit VanishedWindowsIgnored(Display* display) : display_(display) { previous_ = XSetErrorHandler(Handle); }
    ~VanishedWindowsIgnored()
    {
        // Errors arrive later than the requests that cause them; this round trip brings the
        // outstanding ones to Handle before the old handler returns.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    VanishedWindowsIgnored(const VanishedWindowsIgnored&) = delete;
    VanishedWindowsIgnored& operator=(const VanishedWindowsIgnored&) = delete;

private:
    static int Handle(Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow || error->error_code == BadDrawable)
            return 0;
        return previous_ != nullptr ? previous_(display, error) : 0;
    }

    // Static because Xlib calls the handler as a plain function, with no object to reach.
    static inline XErrorHandler previous_ = nullptr;
    Display* display_;
};

std::optional<pid_t> WindowPid(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // True looks the atom up without creating it: None means that nobody on this server has named
    // it, so no window can carry the property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None || XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                              &count, &left, &data) != Success)
        return std::nullopt;
    std::optional<pid_t> pid;
    // Xlib hands back format 32 items as longs, eight bytes each on 64-bit Linux, hence the read
    // through unsigned long.
    if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}
} // namespace

ScreenGrab::ScreenGrab(const XConnection& connection)
    : display_(connection.Get()), root_(connection.Open() ? connection.Root() : None)
{
}

GoldenImage::Picture ScreenGrab::Take() const
{
    GoldenImage::Picture picture;
    Take(picture);
    return picture;
}

void ScreenGrab::Take(GoldenImage::Picture& picture) const
{
    if (display_ == nullptr)
    {
        picture = {};
        return;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, root_, &attributes);
    XImage* image = XGetImage(display_, root_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        picture = {};
        return;
    }
    picture.width = static_cast<std::uint32_t>(attributes.width);
    picture.height = static_cast<std::uint32_t>(attributes.height);
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    // A 24-bit TrueColor screen keeps each pixel in 32 bits, blue first.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 && image->blue_mask == 0xFF;
    std::size_t at = 0;
    for (int y = 0; y < attributes.height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < attributes.width; ++x, at += 4)
        {
            const unsigned long pixel = direct ? 0 : XGetPixel(image, x, y);
            // In the direct case the bytes 10, 20, 30, 0 become 30, 20, 10, 255. Otherwise the
            // masks pick the channels out of the pixel value: 0x102030 under the usual 8-bit masks
            // gives red 0x10, green 0x20 and blue 0x30.
            picture.rgba[at] = direct ? row[x * 4 + 2] : static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            picture.rgba[at + 1] = direct ? row[x * 4 + 1] : static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            picture.rgba[at + 2] = direct ? row[x * 4] : static_cast<std::uint8_t>(pixel & image->blue_mask);
            picture.rgba[at + 3] = 255;
        }
    }
    XDestroyImage(image);
}

std::optional<Window> ScreenGrab::FindWindow(const std::string& title) const
{
    if (display_ == nullptr)
        return std::nullopt;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    const VanishedWindowsIgnored vanished(display_);
    if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned index = 0; index < count && !found; ++index)
    {
        XWindowAttributes attributes{};
        char* name = nullptr;
        // A window closed since the listing makes one of these calls return zero, and the loop
        // goes on to the next. The first match in the server's order ends it.
        if (XGetWindowAttributes(display_, children[index], &attributes) != 0 &&
            attributes.map_state == IsViewable && XFetchName(display_, children[index], &name) != 0 &&
            name != nullptr)
        {
            if (title == name)
                found = children[index];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::optional<pid_t> ScreenGrab::WindowProcess(const std::string& title) const
{
    const std::optional<Window> window = FindWindow(title);
    if (!window)
        return std::nullopt;
    // FindWindow's own guard has ended by now, so the two do not nest.
    const VanishedWindowsIgnored vanished(display_);
    return WindowPid(display_, *window);
}
