// The least any program could spend on what the game's live figures measure, on this machine:
//   bench_floor first   SDL's own start on X (its video set-up, a window of the game window's
//                       size shown, one frame sent), timed like the program's first frame
//   bench_floor walk    a bare X client doing only what a walk must do: wake with the walk's
//                       timer (64 times a second), read its input, send the hero's rectangle
// Prints "name value" lines for bench/run.sh; "walk" runs until it is killed.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kWidth = 533, kHeight = 462;        // the game window
constexpr int kHeroWidth = 27, kHeroHeight = 32;  // the hero and the 2 pixels it moved
constexpr long kTickNs = 15'625'000;              // a system tick: the walk's timer

double MsSince(const char* epochSeconds) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (static_cast<double>(ts.tv_sec) - std::atof(epochSeconds) + ts.tv_nsec / 1e9) * 1000;
}

int FirstFrame(const char* since) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("Kelto floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kWidth, kHeight, SDL_WINDOW_HIDDEN);
    if (!w) return 1;
    SDL_ShowWindow(w);
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x40, 0x80, 0xc0));
    SDL_UpdateWindowSurface(w);
    std::printf("floor_first_ms %.1f\n", MsSince(since));
    return 0;
}

int Walk() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    const ::Window w =
        XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XStoreName(d, w, "Kelto floor");
    XSelectInput(d, w, KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask);
    XMapWindow(d, w);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0x4080c0);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), kWidth, kHeight, 32, 0);
    if (!image) return 1;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int x = 0;; x = (x + 2) % (kWidth - kHeroWidth)) {
        next.tv_nsec += kTickNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
        }
        pixels[static_cast<size_t>(200) * kWidth + x] ^= 0xffffff;
        XPutImage(d, w, gc, image, x, 200, x, 200, kHeroWidth, kHeroHeight);
        XFlush(d);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "first") == 0) {
        const char* since = std::getenv("KELTO_BENCH_EXIT_AFTER_FIRST_FRAME");
        return FirstFrame(since ? since : "0");
    }
    if (std::strcmp(mode, "walk") == 0) return Walk();
    std::fprintf(stderr, "usage: bench_floor first|walk\n");
    return 2;
}
