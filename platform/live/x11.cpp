#include "platform/live/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace kelto::x11 {
namespace {

struct Handle {
    Display* display = nullptr;
    ::Window window = 0;
};

Handle HandleOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

Atom Intern(Display* d, const char* name) {
    return XInternAtom(d, name, False);
}

// The Motif hints window managers read for which buttons and functions a frame offers.
struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};
constexpr unsigned long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr unsigned long kFunctionMove = 4, kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;

void AddNetWmState(Display* d, ::Window w, Atom state) {
    const Atom netWmState = Intern(d, "_NET_WM_STATE");
    std::vector<Atom> states;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 32) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    states.push_back(state);
    XChangeProperty(d, w, netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

int ReportError(Display* d, XErrorEvent* e) {
    char text[256];
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "kelto: X error ignored: %s (request %d, resource 0x%lx)\n", text,
                 e->request_code, e->resourceid);
    return 0;
}

// The display connection the error handlers are for.
Display* g_display = nullptr;

int ConnectionLost(Display*) {
    // The display went away, as it does when the session ends: nothing is left to show.
    _exit(0);
}

}  // namespace

void SetLegacyName(SDL_Window* window, const std::string& utf8) {
    const Handle h = HandleOf(window);
    if (!h.display) return;
    char* list[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty prop;
    if (Xutf8TextListToTextProperty(h.display, list, 1, XStdICCTextStyle, &prop) < Success) return;
    XSetWMName(h.display, h.window, &prop);
    XSetWMIconName(h.display, h.window, &prop);
    XFree(prop.value);
}

void MarkAsDialog(SDL_Window* window, DialogHints hints) {
    const Handle h = HandleOf(window);
    if (!h.display) return;
    Display* d = h.display;
    const Atom dialog = Intern(d, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(d, h.window, Intern(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    AddNetWmState(d, h.window, Intern(d, "_NET_WM_STATE_MODAL"));
    MotifHints motif{kMotifFunctions | kMotifDecorations,
                     kFunctionMove | (hints.closeBox ? kFunctionClose : 0),
                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const Atom motifAtom = Intern(d, "_MOTIF_WM_HINTS");
    XChangeProperty(d, h.window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&motif), 5);
}

void InstallErrorHandlers(SDL_Window* anyWindow) {
    g_display = HandleOf(anyWindow).display;
    if (!g_display) return;
    XSetErrorHandler(ReportError);
    XSetIOErrorHandler(ConnectionLost);
}

void CollectErrors() {
    if (g_display) XSync(g_display, False);
}

bool DestroyedFromOutside(const void* systemMessage, SDL_Window* window) {
    const auto* m = static_cast<const SDL_SysWMmsg*>(systemMessage);
    if (!m || m->subsystem != SDL_SYSWM_X11 || m->msg.x11.event.type != DestroyNotify) return false;
    const Handle h = HandleOf(window);
    return h.display && m->msg.x11.event.xdestroywindow.window == h.window;
}

std::optional<bool> WaitForInput(SDL_Window* anyWindow, int fd, std::optional<int> timeoutMs) {
    Display* d = HandleOf(anyWindow).display;
    if (!d) return std::nullopt;
    // Events already read off the connection (during a reply, say) are waiting in Xlib's queue.
    if (XPending(d) > 0) return true;
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {fd, POLLIN, 0}};
    // Interrupted or failed: say input came, so that the caller looks.
    return poll(fds, 2, timeoutMs.value_or(-1)) != 0;
}

struct ImageSender::Target {
    Display* display;
    ::Window window;
    int depth;
    GC gc;
    // Set when the window does not take 0xRRGGBB words as they are: each pixel is turned into
    // the visual's own value.
    Visual* visual = nullptr;
    Colormap colormap = 0;
    std::unordered_map<uint32_t, unsigned long> allocated;  // colours of a colour-mapped visual
    std::vector<XColor> cells;  // the colour map's cells, read once it is full

    unsigned long PixelFor(uint32_t rgb);
};

namespace {

// An 8-bit channel as a value under a visual's mask (10 bits a channel on a 30-bit screen).
unsigned long Channel(uint32_t value8, unsigned long mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((value8 * top + 127) / 255) << shift;
}

}  // namespace

unsigned long ImageSender::Target::PixelFor(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    if (visual->c_class == TrueColor || visual->c_class == DirectColor)
        return Channel(r, visual->red_mask) | Channel(g, visual->green_mask) |
               Channel(b, visual->blue_mask);
    // A colour map (8 bits a pixel): each colour allocated once; once the map is full, the
    // nearest colour it holds.
    auto [it, added] = allocated.try_emplace(rgb & 0xffffff, 0);
    if (!added) return it->second;
    XColor c{};
    c.red = static_cast<unsigned short>(r * 257);
    c.green = static_cast<unsigned short>(g * 257);
    c.blue = static_cast<unsigned short>(b * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, colormap, &c)) return it->second = c.pixel;
    if (cells.empty()) {
        cells.resize(static_cast<size_t>(visual->map_entries));
        for (size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
        XQueryColors(display, colormap, cells.data(), static_cast<int>(cells.size()));
    }
    long best = -1;
    for (const XColor& cell : cells) {
        const long dr = (cell.red >> 8) - static_cast<long>(r),
                   dg = (cell.green >> 8) - static_cast<long>(g),
                   db = (cell.blue >> 8) - static_cast<long>(b);
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best) {
            best = d;
            it->second = cell.pixel;
        }
    }
    return it->second;
}

namespace {

// An image over pixels held elsewhere: 32-bit words 0x..RRGGBB in this machine's byte order.
bool ImageOver(XImage& image, const uint32_t* pixels, int width, int height, int depth) {
    image = {};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xff0000;
    image.green_mask = 0x00ff00;
    image.blue_mask = 0x0000ff;
    return XInitImage(&image) != 0;
}

// A rectangle of the canvas with every pixel repeated into a scale x scale square.
std::vector<uint32_t> Scaled(const Canvas& canvas, const Rect& r, int scale) {
    const int w = r.x1 - r.x0, h = r.y1 - r.y0, sw = w * scale;
    std::vector<uint32_t> out(static_cast<size_t>(sw) * h * scale);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = &canvas.pixels[static_cast<size_t>(r.y0 + y) * canvas.width + r.x0];
        uint32_t* row = &out[static_cast<size_t>(y) * scale * sw];
        for (int x = 0; x < w; ++x) std::fill_n(row + x * scale, scale, src[x]);
        for (int copy = 1; copy < scale; ++copy) std::copy_n(row, sw, row + copy * sw);
    }
    return out;
}

}  // namespace

ImageSender::ImageSender(SDL_Window* window) {
    const Handle h = HandleOf(window);
    XWindowAttributes a;
    if (!h.display || !XGetWindowAttributes(h.display, h.window, &a)) return;
    const Visual* v = a.visual;
    // SDL itself picks a DirectColor visual where there is one (for gamma ramps) and puts the
    // same words there as on a TrueColor one.
    const bool takesRgbWords = (a.depth == 24 || a.depth == 32) &&
                               (v->c_class == TrueColor || v->c_class == DirectColor) &&
                               v->red_mask == 0xff0000 && v->green_mask == 0x00ff00 &&
                               v->blue_mask == 0x0000ff;
    target_.reset(new Target{h.display,
                             h.window,
                             a.depth,
                             XCreateGC(h.display, h.window, 0, nullptr),
                             nullptr,
                             0,
                             {},
                             {}});
    // Other visuals (30 bits a pixel, 16, a colour map of 8), whose pixel formats SDL's window
    // surface does not all know: each pixel turned into the visual's value here.
    if (!takesRgbWords) {
        target_->visual = a.visual;
        target_->colormap = a.colormap;
    }
}

void ImageSender::SendConverted(const Canvas& canvas, const Rect& r, int scale, int x, int y) {
    Target& t = *target_;
    const int w = (r.x1 - r.x0) * scale, h = (r.y1 - r.y0) * scale;
    XImage* image =
        XCreateImage(t.display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * h));
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    for (int py = 0; py < h; ++py) {
        const uint32_t* row =
            &canvas.pixels[static_cast<size_t>(r.y0 + py / scale) * canvas.width + r.x0];
        for (int px = 0; px < w; ++px) XPutPixel(image, px, py, t.PixelFor(row[px / scale]));
    }
    XPutImage(t.display, t.window, t.gc, image, 0, 0, x, y, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    XDestroyImage(image);  // frees the pixels too
}

ImageSender::~ImageSender() {
    if (target_) XFreeGC(target_->display, target_->gc);
}

void ImageSender::Clear(int width, int height) {
    if (!target_ || width <= 0 || height <= 0) return;
    XSetForeground(target_->display, target_->gc, target_->visual ? target_->PixelFor(0) : 0);
    XFillRectangle(target_->display, target_->window, target_->gc, 0, 0,
                   static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void ImageSender::Send(const Canvas& canvas, const std::vector<Rect>& rects, int scale, int offsetX,
                       int offsetY) {
    if (!target_) return;
    const Target& t = *target_;
    XImage image;
    for (const Rect& r : rects) {
        const int w = r.x1 - r.x0, h = r.y1 - r.y0;
        if (w <= 0 || h <= 0) continue;
        const int x = offsetX + r.x0 * scale, y = offsetY + r.y0 * scale;
        if (t.visual) {
            SendConverted(canvas, r, scale, x, y);
        } else if (scale == 1) {
            if (ImageOver(image, canvas.pixels.data(), canvas.width, canvas.height, t.depth))
                XPutImage(t.display, t.window, t.gc, &image, r.x0, r.y0, x, y, w, h);
        } else {
            const std::vector<uint32_t> pixels = Scaled(canvas, r, scale);
            if (ImageOver(image, pixels.data(), w * scale, h * scale, t.depth))
                XPutImage(t.display, t.window, t.gc, &image, 0, 0, x, y, w * scale, h * scale);
        }
    }
    // Queued requests go out now; nothing waits for the server's answer.
    XFlush(t.display);
}

}  // namespace kelto::x11
