/*
 * Connects the runtime to a browser page. The page calls the exported kelto_* functions, which
 * reach the one WebBackend through g_backend. Each input is wrapped in a closure and is either run
 * at once or kept in held_ until the data has arrived or a near tick is taken. After each event,
 * AfterEvent repaints the dirty frames, syncs the save when its stat stamp changed, and schedules
 * the next wake-up. The page names a window by its address as an int, and each shown window has a
 * Frame holding its Repainter and the caption last sent.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/render.h"

// The page's side of the desktop (desktop.js): frames, canvases, sounds, the timer.
// clang-format off
EM_JS(void, kelto_js_open, (int id, const char* name, const char* caption, int width, int height,
                            int captioned, int modal, int closable), {
    KeltoDesktop.open(id, UTF8ToString(name), UTF8ToString(caption), width, height, !!captioned,
                      !!modal, !!closable);
});
EM_JS(void, kelto_js_icon, (int id, const uint32_t* pixels, int width, int height), {
    KeltoDesktop.icon(id, pixels, width, height);
});
EM_JS(void, kelto_js_paint, (int id, const uint32_t* pixels, int width, int height, int x0, int y0,
                             int x1, int y1), {
    KeltoDesktop.paint(id, pixels, width, height, x0, y0, x1, y1);
});
EM_JS(void, kelto_js_caption, (int id, const char* caption), {
    KeltoDesktop.caption(id, UTF8ToString(caption));
});
EM_JS(void, kelto_js_opacity, (int id, double opacity), { KeltoDesktop.opacity(id, opacity); });
EM_JS(void, kelto_js_close, (int id), { KeltoDesktop.close(id); });
EM_JS(void, kelto_js_schedule, (double pageMs), { KeltoDesktop.schedule(pageMs); });
EM_JS(void, kelto_js_unschedule, (), { KeltoDesktop.unschedule(); });
EM_JS(void, kelto_js_sound, (int number, const char* bytes, int size), {
    KeltoDesktop.sound(number, bytes, size);
});
EM_JS(void, kelto_js_replay_sound, (int number), { KeltoDesktop.replaySound(number); });
EM_JS(void, kelto_js_end, (), { KeltoDesktop.end(); });
EM_JS(void, kelto_js_sync, (), { KeltoDesktop.sync(); });
EM_ASYNC_JS(void, kelto_js_wait_for_box, (), { await KeltoDesktop.waitForBox(); });
// clang-format on

namespace kelto {
namespace {

// The page's id is the window's address; WindowOf turns it back, and the pointer is only
// dereferenced after Known finds it among the open frames.
int IdOf(const Window& w) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(&w));
}

Window* WindowOf(int id) {
    return reinterpret_cast<Window*>(static_cast<uintptr_t>(id));
}

// Set by the constructor; every exported function calls through it, so a WebBackend must exist
// before the page calls in.
WebBackend* g_backend = nullptr;

}  // namespace

// The page clock at construction: NowMs counts from here, and AfterEvent adds it back when it
// schedules the page's timer.
WebBackend::WebBackend() : start_(emscripten_get_now()) {
    g_backend = this;
}

double WebBackend::NowMs() {
    return emscripten_get_now() - start_;
}

DateTime WebBackend::LocalTime() {
    return SystemLocalTime();
}

// Compares pointers only, never dereferencing, so an id from the page for a window already closed
// is ignored.
bool WebBackend::Known(const Window* w) const {
    return std::any_of(frames_.begin(), frames_.end(),
                       [&](const auto& f) { return f->window == w; });
}

WebBackend::Frame* WebBackend::FrameFor(const Window& w) {
    for (auto& f : frames_) {
        if (f->window == &w) return f.get();
    }
    return nullptr;
}

// The frame is added before the page is told, because WindowOpacityChanged only sends opacity for
// a window FrameFor can find. A message box with one answer gets a close box; one with two or more
// does not.
WebBackend::Frame& WebBackend::Open(Window& w, bool modal) {
    Frame& f = *frames_.emplace_back(std::make_unique<Frame>());
    f.window = &w;
    f.caption = w.Caption.get();
    const bool captioned = w.BorderStyle != Window::Border::None;
    // A Yes/No box has no close box: it is answered by its buttons only.
    const auto* box = dynamic_cast<const MessageBoxWindow*>(&w);
    const bool closable = !box || box->answers().size() == 1;
    kelto_js_open(IdOf(w), w.name().c_str(), f.caption.c_str(), w.ClientWidthPx(),
                  w.ClientHeightPx(), captioned, modal, closable);
    if (w.Icon) kelto_js_icon(IdOf(w), w.Icon->pixels.data(), w.Icon->width, w.Icon->height);
    WindowOpacityChanged(w);
    return f;
}

// The caption is sent only when it differs from the one cached in the frame.
void WebBackend::Present(Frame& f) {
    Window& w = *f.window;
    if (f.caption != w.Caption.get()) {
        f.caption = w.Caption.get();
        kelto_js_caption(IdOf(w), f.caption.c_str());
    }
    // A window just opened gets all of its pixels; after that only what was drawn again.
    const std::vector<Rect>& damage = f.screen.Repaint(w);
    const Canvas& cv = f.screen.canvas();
    std::vector<Rect> whole;
    // Repaint still runs when exposed, so the Repainter stays current; then one rect covers the
    // canvas, e.g. 0,0,200,100 for a new 200x100 window.
    if (f.exposed) whole.push_back({0, 0, cv.width, cv.height});
    for (const Rect& r : f.exposed ? whole : damage)
        kelto_js_paint(IdOf(w), cv.pixels.data(), cv.width, cv.height, r.x0, r.y0, r.x1, r.y1);
    f.exposed = false;
}

// Windows that are neither dirty nor exposed send nothing.
void WebBackend::PresentAll() {
    for (auto& f : frames_) {
        if (f->window->dirty() || f->exposed) Present(*f);
    }
}

// A window shown again reuses its frame rather than opening a second one.
void WebBackend::WindowShown(Window& w) {
    Frame* f = FrameFor(w);
    if (!f) f = &Open(w, false);
    Present(*f);
}

// Unknown windows are ignored; erasing the frame destroys its Repainter.
void WebBackend::WindowUnloaded(Window& w) {
    auto it = std::find_if(frames_.begin(), frames_.end(),
                           [&](const auto& f) { return f->window == &w; });
    if (it == frames_.end()) return;
    kelto_js_close(IdOf(w));
    frames_.erase(it);
}

// The next Present sends the whole canvas instead of the damage rects.
void WebBackend::WindowResized(Window& w) {
    if (Frame* f = FrameFor(w)) f->exposed = true;
}

void WebBackend::WindowOpacityChanged(Window& w) {
    // Alpha 0 to 255 becomes 0 to 1 for the page, e.g. 128 gives about 0.502.
    if (FrameFor(w)) kelto_js_opacity(IdOf(w), w.Alpha() / 255.0);
}

void WebBackend::ProgramEnded() {
    kelto_js_unschedule();
}

// The box lives on this stack frame and is opened modal. Other windows are painted before the
// first sleep. An answer of 0 means none yet, so the loop runs until BoxKey or BoxMouse sets a
// nonzero answer.
int WebBackend::ShowMessageBox(const std::string& prompt, int style, const std::string& title) {
    MessageBoxWindow box(prompt, style, title);
    Frame& f = Open(box, true);
    Present(f);
    PresentAll();
    box_ = &box;
    boxAnswer_ = 0;
    boxPressed_ = false;
    // The handler that asked sleeps here; the page wakes it after each input for the box.
    while (!boxAnswer_) {
        kelto_js_wait_for_box();
        if (box.dirty()) Present(f);
    }
    // Cleared before unloading, so box input arriving after this returns does nothing.
    box_ = nullptr;
    WindowUnloaded(box);
    return boxAnswer_;
}

void WebBackend::BoxKey(int virtualKey) {
    // Keys that move focus between buttons are used up here; any other key asks AnswerForKey, and
    // a 0 from it leaves the box waiting.
    if (!box_ || box_->MoveFocus(virtualKey)) return;
    boxAnswer_ = box_->AnswerForKey(virtualKey);
}

// An answer needs a press on an answering control and a release: the release's answer is whatever
// is under the pointer then. Pressing Yes and releasing off it sets 0, so the box stays open.
void WebBackend::BoxMouse(bool down, int x, int y) {
    if (!box_) return;
    const int answer = box_->AnswerFor(ControlAt(*box_, x, y));
    if (down) {
        boxPressed_ = answer != 0;
    } else if (boxPressed_) {
        boxAnswer_ = answer;
        boxPressed_ = false;
    }
}

// The number is the index in sounds_, which only grows, so it stays stable. A path seen for the
// first time is added with no bytes, so its first play counts as changed.
int WebBackend::SoundNumber(const std::string& shownPath, std::string_view wav, bool& changed) {
    auto it = std::find_if(sounds_.begin(), sounds_.end(),
                           [&](const Sound& s) { return s.path == shownPath; });
    if (it == sounds_.end()) it = sounds_.insert(sounds_.end(), {shownPath, {}});
    changed = it->wav != wav;
    if (changed) it->wav = wav;
    return static_cast<int>(it - sounds_.begin());
}

void WebBackend::PlaySound(const std::string& shownPath, const std::string* wav) {
    // The file was read afresh; the page decodes it only the first time and when it changed.
    const std::string_view bytes = wav ? std::string_view(*wav) : PackagedFile("beep.wav");
    bool changed = false;
    const int number = SoundNumber(wav ? shownPath : std::string(), bytes, changed);
    if (changed)
        kelto_js_sound(number, bytes.data(), static_cast<int>(bytes.size()));
    else
        kelto_js_replay_sound(number);
}

void WebBackend::Deliver(std::function<void()> event) {
    // Input that comes while a tick is due within a system tick waits for it: the two share one
    // wake-up, the input handled first, as on the desktop.
    const bool tickSoon = wake_ && *wake_ - NowMs() > 0 && *wake_ - NowMs() <= kSystemTickMs;
    // Even when ready, an event waits while others are held, so input keeps its order.
    if (dataArrived_ && !tickSoon && held_.empty())
        event();
    else
        held_.push_back(std::move(event));
}

void WebBackend::DeliverHeld() {
    // Swapped out first, so an event that delivers more does not change the vector being walked.
    std::vector<std::function<void()>> held;
    held.swap(held_);
    for (auto& event : held) event();
}

void WebBackend::DataArrived() {
    dataArrived_ = true;
    DeliverHeld();
}

void WebBackend::Key(bool down, int virtualKey) {
    Deliver([this, down, virtualKey] {
        if (down)
            runtime().KeyDown(virtualKey);
        else
            runtime().KeyUp(virtualKey);
        AfterEvent();
    });
}

// Known is checked when the event runs, not when it arrives, since the window may unload while the
// event is held.
void WebBackend::Mouse(Window* w, Runtime::Mouse kind, int x, int y, int button) {
    Deliver([this, w, kind, x, y, button] {
        if (Known(w)) runtime().MouseEvent(*w, ControlAt(*w, x, y), kind, button);
        AfterEvent();
    });
}

void WebBackend::Activate(Window* w) {
    Deliver([this, w] {
        // Only a window still open is activated.
        if (Known(w)) runtime().SetActiveWindow(w);
    });
}

void WebBackend::Close(Window* w) {
    Deliver([this, w] {
        // Only a window still open is unloaded.
        if (Known(w)) runtime().Deliver([&] { runtime().Unload(*w); });
        AfterEvent();
    });
}

void WebBackend::Tick() {
    // This wake-up is being used, so Deliver no longer holds input for it; held input runs before
    // the timers.
    wake_.reset();
    if (dataArrived_) DeliverHeld();
    const auto due = runtime().NextDue();
    // Counts wake-ups that found no timer due yet.
    if (!due || *due > NowMs()) ++idleWakeUps_;
    runtime().RunDueTimers();
    AfterEvent();
}

void WebBackend::KeepSave() {
    // The save file lives in the browser's storage: written back whenever it changed.
    struct stat st {};
    std::string stamp;
    // Size, modification time and inode make the stamp; with no save file it is empty. So a
    // removed save also triggers one sync, and an unchanged file triggers none.
    if (stat(SavePath().c_str(), &st) == 0)
        stamp = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + ":" +
                std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino);
    if (stamp == savedStamp_) return;
    savedStamp_ = stamp;
    kelto_js_sync();
}

void WebBackend::AfterEvent() {
    KeepSave();
    // While a box is open nothing ticks: the tick is scheduled again once it is answered.
    if (box_) {
        PresentAll();
        return;
    }
    // The end page is shown once; later events only return.
    if (runtime().ended()) {
        if (!endShown_) {
            endShown_ = true;
            kelto_js_unschedule();
            kelto_js_end();
        }
        return;
    }
    PresentAll();
    wake_ = runtime().NextWake();
    if (wake_)
        kelto_js_schedule(start_ + *wake_);  // the page's clock started at start_
    else
        kelto_js_unschedule();
}

}  // namespace kelto

// The page's calls into the program.
extern "C" {
// The exported functions below are the page's entry points, each forwarding to g_backend.
EMSCRIPTEN_KEEPALIVE void kelto_key(int down, int virtualKey) {
    kelto::g_backend->Key(down != 0, virtualKey);
}
EMSCRIPTEN_KEEPALIVE void kelto_mouse(int id, int kind, int x, int y, int button) {
    static constexpr kelto::Runtime::Mouse kinds[] = {
        kelto::Runtime::Mouse::Down, kelto::Runtime::Mouse::Up, kelto::Runtime::Mouse::Move};
    // The kind is clamped to 0..2, so any int maps to a kind: 7 gives Move, -1 gives Down.
    kelto::g_backend->Mouse(kelto::WindowOf(id), kinds[std::clamp(kind, 0, 2)], x, y, button);
}
EMSCRIPTEN_KEEPALIVE void kelto_activate(int id) {
    kelto::g_backend->Activate(kelto::WindowOf(id));
}
EMSCRIPTEN_KEEPALIVE void kelto_close(int id) {
    kelto::g_backend->Close(kelto::WindowOf(id));
}
// The state line of a loaded window ("" when it is not loaded), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* kelto_state(const char* name) {
    // Static, so the returned pointer stays valid until the next call.
    static std::string line;
    const kelto::Window* w = kelto::Runtime::Get().Find(name);
    line = w ? w->State() : std::string();
    return line.c_str();
}
EMSCRIPTEN_KEEPALIVE void kelto_tick() {
    kelto::g_backend->Tick();
}
EMSCRIPTEN_KEEPALIVE void kelto_box_key(int virtualKey) {
    kelto::g_backend->BoxKey(virtualKey);
}
EMSCRIPTEN_KEEPALIVE void kelto_box_mouse(int down, int x, int y) {
    kelto::g_backend->BoxMouse(down != 0, x, y);
}
// Timer callbacks that found no tick due, for the benchmark.
EMSCRIPTEN_KEEPALIVE int kelto_idle_wake_ups() {
    return kelto::g_backend->idleWakeUps();
}
EMSCRIPTEN_KEEPALIVE void kelto_data_arrived() {
    kelto::g_backend->DataArrived();
}
}
