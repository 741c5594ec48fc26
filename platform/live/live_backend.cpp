#include "platform/live/live_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/live/process.h"
#include "platform/live/scale.h"
#include "platform/live/x11.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/render.h"
#include "platform/sound.h"

namespace kelto {
namespace {

SDL_Surface* SurfaceOf(const std::vector<uint32_t>& pixels, int w, int h) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), w, h, 32, w * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

static_assert(static_cast<int>(PadButton::South) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::Back) == SDL_CONTROLLER_BUTTON_BACK);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(static_cast<int>(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(static_cast<int>(PadButton::DpadUp) == SDL_CONTROLLER_BUTTON_DPAD_UP);
static_assert(static_cast<int>(PadButton::DpadLeft) == SDL_CONTROLLER_BUTTON_DPAD_LEFT);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(static_cast<int>(PadAxis::LeftY) == SDL_CONTROLLER_AXIS_LEFTY);

// The next event SDL already holds, without asking the display and the devices for more.
bool TakeQueued(SDL_Event& e) {
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// A window pixel from a screen pixel of a window shown `scale` times as large (rounding down,
// also left of and above the window while the mouse is captured).
int Unscaled(int v, int scale) {
    return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}

// SDL's video drivers that show nothing: with no display at all SDL falls back on one of them,
// and the program would run on unseen. Only a player who asks for one by name gets it.
bool ShowsNothing(const char* driver) {
    const std::string name = driver ? driver : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return (name == "offscreen" || name == "dummy") && !(asked && name == asked);
}

constexpr const char* kNoScreen =
    "Не удалось открыть окна игры: нет экрана, на котором их можно показать.";

// The program cannot show its windows: it says so on the error stream and in a box where one
// can still be shown, and ends with a failure code.
[[noreturn]] void FailToShowWindows(const std::string& reason) {
    const std::string text = std::string(kNoScreen) + "\n(" + reason + ")";
    std::fprintf(stderr, "%s: %s\n", kProgramTitle, text.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgramTitle, text.c_str(), nullptr);
    std::exit(1);
}

int MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

int VirtualKey(int k) {
    switch (k) {
        case SDLK_ESCAPE:
            return kKeyEscape;
        case SDLK_SPACE:
            return kKeySpace;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyEnter;
        case SDLK_TAB:
            return 9;
        case SDLK_BACKSPACE:
            return 8;
        default:
            break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    return 0;
}

LiveBackend::LiveBackend() {
    // Closing windows is the program's own business; SDL_QUIT then only means a signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Signals are ours: they end the program the way End does, a message box open or not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click on a window that is not active yet counts, as on the classic desktop: SDL would
    // drop a press that comes with the window manager's focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A message box raised over the game takes the focus too, as a modal box does: Windows
    // would otherwise only flash it in the taskbar (other systems leave this to the window
    // manager and ignore the hint).
    SDL_SetHint(SDL_HINT_FORCE_RAISEWINDOW, "1");
    // On Wayland, windows without decorations from the compositor get none rather than
    // libdecor's: SDL 2.26 crashes in a libdecor callback as soon as a window goes away while
    // libdecor has no plugin to draw with (weston, and any desktop without the plugin installed).
    // A player's own SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=1 still wins.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    process::Prepare();
    static const std::string crashed =
        std::string(kProgramTitle) + ": " + kNoScreen + "\n(SDL crashed while starting)\n";
    process::GuardStart(crashed.c_str());
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
    process::EndStartGuard();
    if (!started) FailToShowWindows(SDL_GetError());
    // Windows are software-rendered pixel buffers: put them on the screen with the windowing
    // system's own image calls rather than through an OpenGL texture, which would load a GL
    // driver (on machines without a GPU a whole software GL) for nothing. Wayland has no such
    // calls: SDL's window surface there is a texture, and refused without acceleration.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "x11" || driver == "windows") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (ShowsNothing(driver.c_str())) {
        const std::string reason = "SDL found no display, only the video driver \"" + driver + "\"";
        SDL_Quit();
        FailToShowWindows(reason);
    }
    process::WatchSession();
    // The display's own events too: a window destroyed by another program is seen only there.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    start_ = SDL_GetPerformanceCounter();
    forcedScale_ = ParseScaleOverride(std::getenv("KELTO_SCALE"));
    benchFirstFrame_ = std::getenv("KELTO_BENCH_EXIT_AFTER_FIRST_FRAME");
    // Controllers plugged in now arrive as SDL_CONTROLLERDEVICEADDED events like later ones.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_S16SYS;
        want.channels = kOutputChannels;
        want.samples = 1024;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audio_) SDL_PauseAudioDevice(audio_, 0);
    }
}

LiveBackend::~LiveBackend() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    // Before SDL_Quit closes the display: each window's sender frees its drawing context there.
    for (auto& n : natives_) {
        n.sender.reset();
        SDL_DestroyWindow(n.sdl);
    }
    natives_.clear();
    for (auto& [id, controller] : opened_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    x11::CollectErrors();
    SDL_Quit();
}

double LiveBackend::NowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

DateTime LiveBackend::LocalTime() {
    return SystemLocalTime();
}

LiveBackend::Native* LiveBackend::NativeFor(const Window& w) {
    for (auto& n : natives_) {
        if (n.window == &w) return &n;
    }
    return nullptr;
}

LiveBackend::Native* LiveBackend::NativeById(unsigned id) {
    for (auto& n : natives_) {
        if (SDL_GetWindowID(n.sdl) == id) return &n;
    }
    return nullptr;
}

int LiveBackend::ScaleFor(const Window& w, int display) const {
    if (forcedScale_) return *forcedScale_;
    ScaleInputs in;
    in.clientW = w.ClientWidthPx();
    in.clientH = w.ClientHeightPx();
    in.frameW = 2 * w.FrameLeftPx();
    in.frameH = w.FrameTopPx() + w.FrameLeftPx();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        in.usableW = usable.w;
        in.usableH = usable.h;
    }
    float ddpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) in.dpi = ddpi;
    return ChooseScale(in);
}

// Where a window of that size (its frame included) opens on a display: centred, but along a side
// the display cannot hold it, at the usable area's start, so that its top-left corner and caption
// stay on the screen and the rest can be dragged into view.
namespace {
SDL_Point Placement(int display, int width, int height) {
    SDL_Point at{static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                 static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display))};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return at;
    if (width > usable.w) at.x = usable.x;
    if (height > usable.h) at.y = usable.y;
    return at;
}
// Where the system puts the client area, not the frame, at the asked position (Windows), a window
// placed at the screen's edge has its caption above it: moved down and right by its frame, once
// the frame is known. Where the window manager placed the frame there (X11), nothing moves.
void KeepCaptionOnScreen(SDL_Window* sdl) {
    int top = 0, left = 0;
    SDL_Rect usable;
    if (SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, nullptr) != 0 ||
        SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl)), &usable) != 0)
        return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    const int onX = std::max(x, usable.x + left), onY = std::max(y, usable.y + top);
    if (onX != x || onY != y) SDL_SetWindowPosition(sdl, onX, onY);
}
}  // namespace

LiveBackend::Native& LiveBackend::Create(Window& w, SDL_Window* owner) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w.BorderStyle == Window::Border::None) flags |= SDL_WINDOW_BORDERLESS;
    if (!w.ShowInTaskbar || owner) flags |= SDL_WINDOW_SKIP_TASKBAR;
    // Windows open on the first display, at the scale that suits it; a box at the scale
    // of the window it belongs to (whole screen or not), so that it reads the same.
    const Native* ownerNative = owner ? NativeById(SDL_GetWindowID(owner)) : nullptr;
    const int scale = ownerNative ? ownerNative->scale : ScaleFor(w, 0);
    const int width = w.ClientWidthPx() * scale, height = w.ClientHeightPx() * scale;
    const SDL_Point at =
        Placement(0, width + 2 * w.FrameLeftPx(), height + w.FrameTopPx() + w.FrameLeftPx());
    SDL_Window* sdl = SDL_CreateWindow(w.Caption.get().c_str(), at.x, at.y, width, height, flags);
    if (!sdl) FailToShowWindows(SDL_GetError());
    if (!x11Handlers_) {
        x11::InstallErrorHandlers(sdl);
        x11Handlers_ = true;
    }
    x11::SetLegacyName(sdl, w.Caption.get());
    if (w.Icon) {
        if (SDL_Surface* icon = SurfaceOf(w.Icon->pixels, w.Icon->width, w.Icon->height)) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }
    Native& n = natives_.emplace_back();
    n.window = &w;
    n.sdl = sdl;
    n.sender = std::make_unique<x11::ImageSender>(sdl);
    n.scale = n.windowedScale = scale;
    WindowOpacityChanged(w);
    return natives_.back();
}

void LiveBackend::Destroy(const Window& w) {
    auto it = std::find_if(natives_.begin(), natives_.end(),
                           [&](const Native& n) { return n.window == &w; });
    if (it == natives_.end()) return;
    SDL_DestroyWindow(it->sdl);
    natives_.erase(it);
}

void LiveBackend::WindowShown(Window& w) {
    Native* n = NativeFor(w);
    const bool opened = !n;
    if (opened) n = &Create(w, nullptr);
    SDL_ShowWindow(n->sdl);
    if (opened) KeepCaptionOnScreen(n->sdl);
    SDL_RaiseWindow(n->sdl);
    Present(*n);
}

void LiveBackend::WindowUnloaded(Window& w) {
    Destroy(w);
}

void LiveBackend::WindowResized(Window& w) {
    if (Native* n = NativeFor(w); n && !n->fullscreen)
        SDL_SetWindowSize(n->sdl, w.ClientWidthPx() * n->scale, w.ClientHeightPx() * n->scale);
}

void LiveBackend::WindowOpacityChanged(Window& w) {
    // Without a compositor this does nothing, which counts as fully opaque.
    if (Native* n = NativeFor(w)) SDL_SetWindowOpacity(n->sdl, static_cast<float>(w.Alpha()) / 255);
}

void LiveBackend::Present(Native& n) {
    Window& w = *n.window;
    if (SDL_GetWindowFlags(n.sdl) & SDL_WINDOW_HIDDEN) return;
    if (std::string(SDL_GetWindowTitle(n.sdl)) != w.Caption.get()) {
        SDL_SetWindowTitle(n.sdl, w.Caption.get().c_str());
        x11::SetLegacyName(n.sdl, w.Caption.get());
    }
    const std::vector<Rect>& damage = n.screen.Repaint(w);
    const Canvas& cv = n.screen.canvas();
    int sw = 0, sh = 0;
    SDL_GetWindowSize(n.sdl, &sw, &sh);
    if (n.fullscreen) {
        // On the whole screen: the largest whole-number scale that fits, centred on black.
        const int s = std::max(1, std::min(sw / cv.width, sh / cv.height));
        const int x = (sw - cv.width * s) / 2, y = (sh - cv.height * s) / 2;
        if (s != n.scale || x != n.offsetX || y != n.offsetY) n.exposed = true;
        n.scale = s;
        n.offsetX = x;
        n.offsetY = y;
    }
    // Exposed: the screen lost what it showed, so all of it goes again. Otherwise only what
    // was drawn again; nothing at all when nothing visible changed.
    std::vector<Rect> whole;
    if (n.exposed) whole.push_back({0, 0, cv.width, cv.height});
    const std::vector<Rect>& send = n.exposed ? whole : damage;
    if (send.empty()) return;
    if (n.sender->usable()) {
        if (n.exposed && n.fullscreen) n.sender->Clear(sw, sh);
        n.sender->Send(cv, send, n.scale, n.offsetX, n.offsetY);
        n.exposed = false;
    } else {
        // Without a surface to draw on nothing reached the screen: all of it goes next time.
        n.exposed = !SendThroughSdl(n, send);
    }
}

SDL_Surface* LiveBackend::WindowSurface(Native& n) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(n.sdl)) return surface;
    // The display's own image calls refuse this window (an X screen of 30 or 8 bits a pixel,
    // whose pixel format SDL does not know): through a texture instead, from now on.
    const char* accelerated = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (accelerated && std::string(accelerated) == "0") {
        std::fprintf(stderr,
                     "kelto: no window surface without acceleration (%s), trying a texture\n",
                     SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        if (SDL_Surface* surface = SDL_GetWindowSurface(n.sdl)) return surface;
    }
    // Nothing to draw on: the player would see no window at all, with the program running on.
    FailToShowWindows(std::string("no window surface: ") + SDL_GetError());
}

bool LiveBackend::SendThroughSdl(Native& n, const std::vector<Rect>& send) {
    SDL_Surface* target = WindowSurface(n);
    const Canvas& cv = n.screen.canvas();
    SDL_Surface* src = SurfaceOf(cv.pixels, cv.width, cv.height);
    if (!src) return false;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    if (n.exposed && n.fullscreen)
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    std::vector<SDL_Rect> sent;
    for (const Rect& r : send) {
        SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        // Nearest-neighbour: every pixel becomes a sharp scale x scale square.
        SDL_Rect to{n.offsetX + from.x * n.scale, n.offsetY + from.y * n.scale, from.w * n.scale,
                    from.h * n.scale};
        if (n.scale == 1)
            SDL_BlitSurface(src, &from, target, &to);
        else
            SDL_BlitScaled(src, &from, target, &to);
        sent.push_back(to);
    }
    if (n.exposed && n.fullscreen)
        SDL_UpdateWindowSurface(n.sdl);
    else
        SDL_UpdateWindowSurfaceRects(n.sdl, sent.data(), static_cast<int>(sent.size()));
    SDL_FreeSurface(src);
    return true;
}

bool LiveBackend::AnyFrameShown() const {
    return std::any_of(natives_.begin(), natives_.end(),
                       [](const Native& n) { return n.screen.canvas().width > 0 && !n.exposed; });
}

void LiveBackend::BenchFirstFrame() {
    // The start-up benchmark: the time from the start of the process (or from the instant in
    // seconds since the epoch that the variable holds) to the first frame on the screen.
    const double since = std::atof(benchFirstFrame_);
    double ms = process::MsSinceStart();
    if (since > 1e9) ms = process::WallClockMs() - since * 1000;
    std::printf("first frame: %.1f ms\n", ms);
    std::fflush(stdout);
    std::_Exit(0);
}

void LiveBackend::PresentAll() {
    for (auto& n : natives_) {
        if (n.window->dirty() || n.exposed) Present(n);
    }
}

std::pair<int, int> LiveBackend::ToWindow(const Native& n, int x, int y) const {
    return {Unscaled(x - n.offsetX, n.scale), Unscaled(y - n.offsetY, n.scale)};
}

Control* LiveBackend::ControlUnder(const Native& n, int x, int y) const {
    const auto [wx, wy] = ToWindow(n, x, y);
    return ControlAt(*n.window, wx, wy);
}

bool LiveBackend::IsFullscreenKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 ||
           ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

void LiveBackend::ToggleFullscreen(Native& n) {
    n.fullscreen = !n.fullscreen;
    if (n.fullscreen) {
        n.windowedScale = n.scale;
        SDL_SetWindowFullscreen(n.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // SDL brings the window back to the size and place it had before.
        SDL_SetWindowFullscreen(n.sdl, 0);
        n.scale = n.windowedScale;
        n.offsetX = n.offsetY = 0;
    }
    n.exposed = true;
}

bool LiveBackend::TakeTermination() {
    return process::TakeEndRequest();
}

bool LiveBackend::PumpDue() {
    // Controllers are read only when SDL is asked, and one plugged in is noticed only then.
    constexpr double kDevicesLookMs = 1000;
    return !waitsOnX11_ || !opened_.empty() || NowMs() - lastPumpMs_ >= kDevicesLookMs;
}

void LiveBackend::Pump() {
    SDL_PumpEvents();
    lastPumpMs_ = NowMs();
}

bool LiveBackend::NextEvent(SDL_Event& e, std::optional<double> timeoutMs) {
    // SDL's own waiting is not used: on X11 it wakes itself by sending an event to one of the
    // program's windows from a second connection, and when that window is destroyed meanwhile
    // (a message box just answered) the server refuses the event and Xlib ends the process.
    // Waiting on the connection and on the signal pipe ourselves sends nothing.
    // Asking SDL for new events reads the display connection and every device and costs more
    // than a tick of the game's timers, so it is done only when something may have come: the
    // connection or the signal pipe became readable, a controller is open, or a second passed.
    if (TakeQueued(e)) return true;
    if (PumpDue()) {
        Pump();
        if (TakeQueued(e)) return true;
    }
    std::optional<int> ms;
    if (timeoutMs) ms = static_cast<int>(std::ceil(std::max(0.0, *timeoutMs)));
    SDL_Window* any = natives_.empty() ? nullptr : natives_.front().sdl;
    const std::optional<bool> input =
        x11::WaitForInput(any, process::EndRequestDescriptor().value_or(-1), ms);
    waitsOnX11_ = input.has_value();
    if (!input) {
        // Not on X11: SDL's wait, short enough to notice a signal soon.
        return SDL_WaitEventTimeout(&e, std::min(ms.value_or(100), 100)) != 0;
    }
    if (!*input) return false;
    Pump();
    return TakeQueued(e);
}

int LiveBackend::ShowMessageBox(const std::string& prompt, int style, const std::string& title) {
    // The box belongs to the window that was active when it opened: it stays above it and is
    // centred over it.
    Native* owner = nullptr;
    if (Window* active = Runtime::Get().ActiveWindow()) owner = NativeFor(*active);
    if (!owner && !natives_.empty()) owner = &natives_.back();
    SDL_Window* ownerSdl = owner ? owner->sdl : nullptr;
    MessageBoxWindow box(prompt, style, title);
    Native& created = Create(box, ownerSdl);
    SDL_Window* boxSdl = created.sdl;
    x11::MarkAsDialog(boxSdl, {box.answers().size() == 1});
    if (ownerSdl) {
        SDL_SetWindowModalFor(boxSdl, ownerSdl);
        int ox, oy, ow, oh, bw, bh;
        SDL_GetWindowPosition(ownerSdl, &ox, &oy);
        SDL_GetWindowSize(ownerSdl, &ow, &oh);
        SDL_GetWindowSize(boxSdl, &bw, &bh);
        SDL_SetWindowPosition(boxSdl, ox + (ow - bw) / 2, oy + (oh - bh) / 2);
    }
    SDL_ShowWindow(boxSdl);
    SDL_RaiseWindow(boxSdl);
    const unsigned boxId = SDL_GetWindowID(boxSdl);
    auto boxNative = [&]() -> Native& { return *NativeById(boxId); };
    int answer = 0;
    bool pressed = false;
    bool spacePressed = false;
    bool terminated = false;
    while (!answer && !terminated) {
        PresentAll();
        SDL_Event e;
        const bool got = NextEvent(e, std::nullopt);
        terminated = TakeTermination();
        if (!got) continue;
        if (e.type == SDL_QUIT) {
            terminated = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (Native* n = NativeById(e.window.windowID)) {
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    n->exposed = true;
                // A Yes/No box has no close box; a close request for it, or for any window
                // behind it, is ignored.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == boxId &&
                    box.answers().size() == 1)
                    answer = box.answers().front();
                // The box stays above every window of the program, and on the screen: a window
                // manager that still offers to minimize it gets it back at once.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && e.window.windowID != boxId)
                    SDL_RaiseWindow(boxSdl);
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && e.window.windowID == boxId) {
                    SDL_RestoreWindow(boxSdl);
                    SDL_RaiseWindow(boxSdl);
                }
            }
        } else if (e.type == SDL_SYSWMEVENT) {
            // A box with a close box destroyed from outside counts as closed with it.
            if (box.answers().size() == 1 && x11::DestroyedFromOutside(e.syswm.msg, boxSdl))
                answer = box.answers().front();
        } else if (IsFullscreenKey(e)) {
            // Toggling is for the windows of the game, not for the box.
        } else if (e.type == SDL_KEYDOWN) {
            // The box is modal for the whole program: a key typed before the window manager
            // has moved the focus to it still answers it. Space presses the focused button as
            // a click does: down, then up.
            const int vk = VirtualKey(e.key.keysym.sym);
            if (vk == kKeySpace && !e.key.repeat) spacePressed = true;
            if (!box.MoveFocus(vk, (e.key.keysym.mod & KMOD_SHIFT) != 0))
                answer = box.AnswerForKey(vk);
        } else if (e.type == SDL_KEYUP && VirtualKey(e.key.keysym.sym) == kKeySpace) {
            if (spacePressed) answer = box.FocusedAnswer();
        } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID != boxId) {
            SDL_RaiseWindow(boxSdl);
        } else if (e.type == SDL_MOUSEBUTTONDOWN) {
            pressed = box.AnswerFor(ControlUnder(boxNative(), e.button.x, e.button.y)) != 0;
        } else if (e.type == SDL_MOUSEBUTTONUP && e.button.windowID == boxId && pressed) {
            answer = box.AnswerFor(ControlUnder(boxNative(), e.button.x, e.button.y));
            pressed = false;
        } else {
            // On a controller the south button is Enter and Back is Esc; nothing else reaches
            // the windows behind the box.
            Gamepad(e);
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                    answer = box.AnswerForKey(kKeyEnter);
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                    answer = box.AnswerForKey(kKeyEscape);
            }
        }
    }
    Destroy(box);
    // A signal ends the program the way End does: the handler that asked goes no further.
    if (terminated) throw ProgramEnd{};
    return answer;
}

void LiveBackend::PlaySound(const std::string& /*shownPath*/, const std::string* wav) {
    if (!audio_) return;
    const std::vector<int16_t> samples =
        OutputSamples(wav ? std::string_view(*wav) : PackagedFile("beep.wav"));
    if (samples.empty()) return;
    // A new sound cuts off the one playing.
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

std::vector<KeyChange> LiveBackend::Gamepad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                const bool known = std::any_of(opened_.begin(), opened_.end(),
                                               [&](const auto& o) { return o.first == id; });
                if (known)
                    SDL_GameControllerClose(c);  // opening again only added a reference
                else
                    opened_.emplace_back(id, c);
            }
            return {};
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = e.cdevice.which;
            auto it = std::find_if(opened_.begin(), opened_.end(),
                                   [&](const auto& o) { return o.first == id; });
            if (it != opened_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                opened_.erase(it);
            }
            return pad_.Removed(id);
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return pad_.Button(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                               e.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX &&
                e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                return {};
            return pad_.Axis(e.caxis.which, static_cast<PadAxis>(e.caxis.axis), e.caxis.value);
        default:
            return {};
    }
}

void LiveBackend::Handle(Runtime& rt, const SDL_Event& e) {
    using M = Runtime::Mouse;
    switch (e.type) {
        case SDL_QUIT:
            rt.EndProgram();
            return;
        case SDL_WINDOWEVENT: {
            Native* n = NativeById(e.window.windowID);
            if (!n) return;
            Window* w = n->window;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                n->exposed = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) rt.SetActiveWindow(w);
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) rt.Deliver([&] { rt.Unload(*w); });
            return;
        }
        case SDL_SYSWMEVENT:
            // A window destroyed from outside counts as closed with its close box.
            for (Native& n : natives_) {
                if (!x11::DestroyedFromOutside(e.syswm.msg, n.sdl)) continue;
                Window* w = n.window;
                rt.Deliver([&] { rt.Unload(*w); });
                return;
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Native* n = NativeById(e.key.windowID);
            if (IsFullscreenKey(e)) {
                if (n && e.type == SDL_KEYDOWN && !e.key.repeat) ToggleFullscreen(*n);
                return;
            }
            const int vk = VirtualKey(e.key.keysym.sym);
            if (n) rt.SetActiveWindow(n->window);
            if (!vk) return;
            if (e.type == SDL_KEYDOWN)
                rt.KeyDown(vk);
            else
                rt.KeyUp(vk);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Native* n = NativeById(e.button.windowID);
            if (!n) return;
            Window& w = *n->window;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            SDL_CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
            rt.MouseEvent(w, ControlUnder(*n, e.button.x, e.button.y), down ? M::Down : M::Up,
                          MouseButton(e.button.button));
            return;
        }
        case SDL_MOUSEMOTION: {
            Native* n = NativeById(e.motion.windowID);
            if (!n) return;
            Window& w = *n->window;
            const int button = e.motion.state & SDL_BUTTON_RMASK   ? 2
                               : e.motion.state & SDL_BUTTON_MMASK ? 4
                               : e.motion.state & SDL_BUTTON_LMASK ? 1
                                                                   : 0;
            rt.MouseEvent(w, ControlUnder(*n, e.motion.x, e.motion.y), M::Move, button);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            DeliverKeys(rt, Gamepad(e));
            return;
        default:
            return;
    }
}

void LiveBackend::Run(Runtime& rt) {
    while (!rt.ended()) {
        rt.RunDueTimers();
        if (rt.ended()) break;
        PresentAll();
        if (benchFirstFrame_ && AnyFrameShown()) BenchFirstFrame();
        // With controllers on, wake at least once a second so that one plugged in while
        // nothing else happens is noticed.
        std::optional<double> wait;
        if (auto wake = rt.NextWake()) wait = std::max(0.0, *wake - NowMs());
        if (controllers_) wait = std::min(wait.value_or(1000.0), 1000.0);
        // Input that comes while a tick is due within a system tick waits for it: the two share
        // one wake-up, the input handled first, as the classic message queue gives input
        // before timer messages. While the hero moves, a held key's repeats (and the property
        // SDL sets on the window for each) no longer wake the program between ticks. Input is
        // at most a system tick late then, and a key's effect shows only on a tick anyway.
        if (wait && *wait > 0 && *wait <= kSystemTickMs) {
            process::SleepUnlessEndRequested(*wait);
            wait = 0.0;
        }
        SDL_Event e;
        bool got = NextEvent(e, wait);
        while (got && !rt.ended()) {
            Handle(rt, e);
            got = TakeQueued(e);
        }
        if (TakeTermination()) rt.EndProgram();
    }
}

}  // namespace kelto
