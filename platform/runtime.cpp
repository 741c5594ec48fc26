/*
 * Runs the program's windows on one thread. It creates them from registered factories and delivers
 * input, mouse events and timer ticks one at a time through DeliverEvent. The outermost delivery
 * notes the change count and a fingerprint of the script-visible variables before the handler
 * runs; AfterEvent compares them afterwards, wakes the resting timers that read something changed,
 * and lets a tick that changed nothing rest on the owners it read. Unloaded windows wait in a
 * graveyard that Cleanup empties once the outermost delivery is over. The free functions at the
 * end reach the single runtime through the pointer the constructor sets.
 */
#include "platform/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "platform/changes.h"
#include "platform/files.h"
#include "platform/sound.h"

namespace kelto {
namespace {

// Set by the constructor and cleared by the destructor, but only while it still points at that
// runtime.
Runtime* g_runtime = nullptr;

// The place of an input event among the ticks: after every tick due by `now`.
TickKey AfterEveryTickDueBy(double now) {
    return {now, std::numeric_limits<uint64_t>::max(), std::numeric_limits<int>::max()};
}

}  // namespace

int DateTime::weekday() const {
    using namespace std::chrono;
    const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                      std::chrono::day{unsigned(day)}};
    // c_encoding counts Sunday as 0 through Saturday as 6, so the +1 gives the 1..7 range; for
    // example, 2000-01-01 was a Saturday: 6 + 1 = 7.
    return static_cast<int>(weekday_indexed{std::chrono::weekday{d}, 1}.weekday().c_encoding()) + 1;
}

void changes::NoteReadDuringTick(const Touchable* owner) {
    // Only back-to-back reads of the same owner are merged here; repeats further apart stay until
    // AfterEvent sorts and deduplicates them.
    if (reads->empty() || reads->back() != owner) reads->push_back(owner);
}

Runtime::Runtime(Backend& backend) : backend_(backend) {
    g_runtime = this;
    const char* check = std::getenv("KELTO_CHECK_RESTING");
    // Any non-empty value other than "0" turns the check on: "1" or "yes" does, "0" or an empty
    // value does not.
    checkResting_ = check && *check && std::string(check) != "0";
}

Runtime::~Runtime() {
    // Every window, live or in the graveyard, is destroyed while g_runtime still points here.
    windows_.clear();
    graveyard_.clear();
    if (g_runtime == this) g_runtime = nullptr;
}

Runtime& Runtime::Get() {
    if (!g_runtime) throw std::logic_error("no runtime");
    return *g_runtime;
}

void Runtime::RegisterWindow(const std::string& name, WindowFactory factory) {
    // Registering a name again replaces its factory in place, so the list never holds a name
    // twice.
    for (auto& [n, f] : factories_) {
        if (n == name) {
            f = std::move(factory);
            return;
        }
    }
    factories_.emplace_back(name, std::move(factory));
}

Window* Runtime::Find(const std::string& name) const {
    for (auto& w : windows_) {
        // A window that unloaded itself during Load stays in windows_ with unloaded_ set, so it is
        // skipped here.
        if (w->name() == name && !w->unloaded_) return w.get();
    }
    return nullptr;
}

Window& Runtime::Show(const std::string& name) {
    // Showing or loading counts as a whole-program change, which wakes every resting timer after
    // the delivery.
    changes::NoteWholeProgram();
    if (Window* w = Find(name)) {
        w->shown_ = true;
        active_ = w;
        backend_.WindowShown(*w);
        return *w;
    }
    auto it = std::find_if(factories_.begin(), factories_.end(),
                           [&](auto& f) { return f.first == name; });
    if (it == factories_.end()) throw std::runtime_error("unknown window " + name);
    // The window is listed before Load runs, so code in Load can find it and its timers.
    windows_.push_back(it->second());
    Window& w = *windows_.back();
    w.sequence_ = nextSequence_++;
    w.Load();
    // Load may unload the window itself; it is then neither shown nor made active, and the
    // returned reference stays good only until Cleanup empties the graveyard.
    if (!w.unloaded_) {
        w.shown_ = true;
        active_ = &w;
        backend_.WindowShown(w);
    }
    return w;
}

void Runtime::Unload(Window& w) {
    if (w.unloaded_) return;
    changes::NoteWholeProgram();
    w.QueryUnload();
    // The query handler may have unloaded the window already, for example by calling Unload
    // itself; the work is then done.
    if (w.unloaded_) return;
    w.unloaded_ = true;
    w.shown_ = false;
    // Disabling the timers means no tick reaches a window that is waiting in the graveyard.
    for (Timer* t : w.timers()) t->SetEnabled(false);
    // A capture held by this window ends, so the next mouse event is not routed to a dead window.
    if (capturedWindow_ == &w) {
        capturing_ = false;
        captured_ = nullptr;
        capturedWindow_ = nullptr;
    }
    auto it =
        std::find_if(windows_.begin(), windows_.end(), [&](auto& p) { return p.get() == &w; });
    if (it != windows_.end()) {
        // The window is moved, not destroyed: the running handler may still touch it, and
        // MouseEvent reads unloaded_ after a release. Cleanup frees it after the outermost
        // delivery.
        graveyard_.push_back(std::move(*it));
        windows_.erase(it);
    }
    if (active_ == &w) {
        active_ = nullptr;
        // The last shown window in list order becomes active, or none if no window is shown.
        for (auto& other : windows_) {
            if (other->shown_) active_ = other.get();
        }
    }
    backend_.WindowUnloaded(w);
}

Window* Runtime::ActiveWindow() const {
    return active_;
}

void Runtime::SetActiveWindow(Window* w) {
    active_ = w;
}

void Runtime::Deliver(const std::function<void()>& handler) {
    DeliverEvent(handler, AfterEveryTickDueBy(ClockMs()), nullptr);
}

void Runtime::DeliverTick(Timer& t) {
    DeliverEvent([&t] { t.Fire(); }, t.tickKey(), &t);
}

void Runtime::DeliverEvent(const std::function<void()>& handler, const TickKey& key,
                           Timer* ticked) {
    if (ended_) return;
    // Only the outermost delivery resets the tracking and decides resting; a nested delivery's
    // changes count towards the outer one.
    const bool outermost = deliverDepth_ == 0;
    const uint64_t changesBefore = changes::count;
    const uint64_t variablesBefore = outermost ? VariablesFingerprint() : 0;
    if (outermost) {
        changes::lookedOutside = changes::wholeProgram = false;
        changes::changed.clear();
        reads_.clear();
        // Reads are recorded only for a timer tick, because only a tick can rest; for input,
        // changes::reads stays null.
        if (ticked) changes::reads = &reads_;
    }
    ++deliverDepth_;
    try {
        handler();
    } catch (ProgramEnd&) {
        // End() inside a nested delivery climbs to the outermost one, which ends the program and
        // still runs Cleanup and EventHandled below.
        if (deliverDepth_ > 1) {
            --deliverDepth_;
            throw;
        }
        EndProgram();
    } catch (...) {
        // Any other failure leaves the event undelivered: the depth and the read tracking go
        // back to where they were, so the next event starts clean.
        --deliverDepth_;
        if (deliverDepth_ == 0) changes::reads = nullptr;
        throw;
    }
    --deliverDepth_;
    if (deliverDepth_ == 0) {
        changes::reads = nullptr;
        // After End, nothing is decided about resting.
        if (!ended_) AfterEvent(key, ticked, changesBefore, variablesBefore);
        Cleanup();
        backend_.EventHandled();
    }
}

void Runtime::AfterEvent(const TickKey& key, Timer* ticked, uint64_t changesBefore,
                         uint64_t variablesBefore) {
    const bool variablesChanged = VariablesFingerprint() != variablesBefore;
    // A change to a script variable shows only in the fingerprint; property changes show in
    // changes::count.
    const bool changed = changes::count != changesBefore || variablesChanged;
    // With the check on, resting timers still tick (see WillTick). Such a tick must change nothing
    // and read nothing from outside, or resting would have skipped a tick that mattered.
    if (ticked && ticked->resting() && (changed || changes::lookedOutside)) {
        std::fprintf(stderr,
                     "resting check: %s.%s rested, yet its tick %s though nothing it read had "
                     "changed since its last one\n",
                     ticked->window().name().c_str(), ticked->name().c_str(),
                     changed ? "changed something" : "read from outside");
        std::abort();
    }
    // A changed variable, or a window shown or unloaded, could matter to any timer, so every timer
    // is woken; otherwise only those whose reads include a changed owner wake.
    if (changed) WakeResting(key, variablesChanged || changes::wholeProgram);
    if (ticked && !changed && restingAllowed_ && !changes::lookedOutside) {
        std::sort(reads_.begin(), reads_.end());
        // Rest gets each owner once: reads A, B, A become A, B.
        reads_.erase(std::unique(reads_.begin(), reads_.end()), reads_.end());
        ticked->Rest(reads_);
    }
    // Lets NextDueTimer see changes made between events.
    settledChanges_ = changes::count;
}

void Runtime::WakeResting(const TickKey& after, bool all) const {
    for (auto& w : windows_) {
        for (Timer* t : w->timers()) {
            if (!t->resting()) continue;
            const bool read = all || std::any_of(changes::changed.begin(), changes::changed.end(),
                                                 [t](const Touchable* c) { return t->Read(c); });
            if (read) t->Wake(after, !checkResting_);
        }
    }
}

void Runtime::AllowResting(bool allowed) {
    restingAllowed_ = allowed;
    // The woken timers are placed after every tick due by now.
    if (!allowed) WakeResting(AfterEveryTickDueBy(ClockMs()), true);
}

uint64_t Runtime::VariablesFingerprint() const {
    // FNV-1a over the values of every variable scripts can see.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
    auto add = [&](const Window::Variable& v) {
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // Strings enter through std::hash, doubles through their bit pattern, so even a
                // change from 0.0 to -0.0 shows; any other alternative adds only whether it is
                // true (1) or not (2).
                if constexpr (std::is_same_v<T, std::string>)
                    mix(std::hash<std::string>{}(x));
                else if constexpr (std::is_same_v<T, double>) {
                    uint64_t bits;
                    std::memcpy(&bits, &x, sizeof bits);
                    mix(bits);
                } else
                    mix(x ? 1 : 2);
            },
            v.get());
    };
    for (auto& [module, variables] : modules_) {
        for (auto& [name, v] : variables) add(v);
    }
    for (auto& w : windows_) {
        for (auto& [name, v] : w->variables_) add(v);
    }
    return h;
}

void Runtime::Cleanup() {
    graveyard_.clear();
    // A delivery that leaves no window open ends the program.
    if (!ended_ && windows_.empty()) EndProgram();
}

void Runtime::EndProgram() {
    if (ended_) return;
    ended_ = true;
    backend_.ProgramEnded();
}

void Runtime::KeyDown(int code) {
    // Keys are ignored after the end and while a message box is open.
    if (ended_ || modal()) return;
    if (Window* w = active_) Deliver([w, code] { w->KeyDown(code); });
}

void Runtime::KeyUp(int code) {
    if (ended_ || modal()) return;
    if (Window* w = active_) Deliver([w, code] { w->KeyUp(code); });
}

void Runtime::MouseEvent(Window& w, Control* target, Mouse kind, int button) {
    if (ended_ || modal()) return;
    Window* window = &w;
    Control* receiver = target;
    // While a button is held, every event goes to the control and window that got the press,
    // wherever the pointer is; only a press starts a capture.
    if (capturing_) {
        window = capturedWindow_;
        receiver = captured_;
    } else if (kind == Mouse::Down) {
        capturing_ = true;
        capturedWindow_ = &w;
        captured_ = target;
    }
    auto pick = [&](MouseHandler Control::*onControl, MouseHandler Window::*onWindow) {
        // A null receiver means the window surface handles the event.
        return receiver ? receiver->*onControl : window->*onWindow;
    };
    MouseHandler handler;
    switch (kind) {
        case Mouse::Down:
            handler = pick(&Control::MouseDown, &Window::MouseDown);
            break;
        case Mouse::Move:
            handler = pick(&Control::MouseMove, &Window::MouseMove);
            break;
        case Mouse::Up:
            handler = pick(&Control::MouseUp, &Window::MouseUp);
            break;
    }
    const bool released = kind == Mouse::Up && capturing_;
    // A click needs the release over the pressed control: receiver is the captured control, target
    // the one now under the pointer. Press on A and release over B, and A gets MouseUp but no
    // Click.
    const bool click = released && receiver && receiver == target && receiver->Click;
    if (released) {
        capturing_ = false;
        captured_ = nullptr;
        capturedWindow_ = nullptr;
    }
    // The release and its click are one delivery, so a window the release unloads is still
    // there to be asked about.
    Deliver([&] {
        if (handler) handler(button);
        if (click && !window->unloaded_) {
            // Click is copied before the call, so the handler may replace Click without destroying
            // the function that is running.
            Handler onClick = receiver->Click;
            onClick();
        }
    });
}

Timer* Runtime::NextDueTimer() const {
    // A tool may change a property between events; that ends every rest too.
    if (changes::count != settledChanges_) {
        // This const method changes settledChanges_ (mutable) and wakes timers, so any caller that
        // asks what is due first sees rests that changes made outside events have ended.
        settledChanges_ = changes::count;
        WakeResting(AfterEveryTickDueBy(ClockMs()), true);
    }
    Timer* best = nullptr;
    for (auto& w : windows_) {
        if (w->unloaded_) continue;
        for (Timer* t : w->timers()) {
            if (!WillTick(*t)) continue;
            // The smallest tick key wins, which gives the ticks a fixed order.
            if (!best || t->tickKey() < best->tickKey()) best = t;
        }
    }
    return best;
}

bool Runtime::WillTick(const Timer& t) const {
    // With the check on, resting timers still tick so that AfterEvent can verify them.
    return t.Enabled() && t.Interval() > 0 && (!t.resting() || checkResting_);
}

std::optional<double> Runtime::NextDue() const {
    if (Timer* t = NextDueTimer()) return t->due();
    return std::nullopt;
}

std::optional<double> Runtime::NextWake() const {
    // Every wake-up costs far more than a tick of the game's timers (the sleep, the system
    // calls, the caches gone cold), so ticks falling due close together share one: the wait
    // lasts until the last tick due within half a system tick of the first. Ticks are never
    // early, at most that much late, and their schedule does not move. A resting timer counts
    // with its next tick on schedule: the first tick's change may wake it.
    const std::optional<double> first = NextDue();
    if (!first) return std::nullopt;
    double wake = *first;
    for (auto& w : windows_) {
        if (w->unloaded()) continue;
        for (const Timer* t : w->timers()) {
            if (!t->Enabled() || t->Interval() <= 0) continue;
            const double due = t->ScheduledFrom(*first);
            // For example, with the first tick due at 100 ms and a slack of 7.8125 ms, a timer due
            // at 105 pushes the wake to 105, while one due at 110 waits for a later wake.
            if (due <= *first + kTimerSlackMs) wake = std::max(wake, due);
        }
    }
    return wake;
}

void Runtime::RunDueTimers() {
    // Each pass picks again, because a tick may enable timers, change intervals or unload windows.
    // The loop stops at the first tick not yet due, at the end, or when a message box opens.
    while (!ended_ && !modal()) {
        Timer* t = NextDueTimer();
        if (!t || t->due() > ClockMs()) return;
        DeliverTick(*t);
    }
}

void Runtime::ExposeModuleVariable(const std::string& module, const std::string& name,
                                   Window::Variable v) {
    auto it =
        std::find_if(modules_.begin(), modules_.end(), [&](auto& m) { return m.first == module; });
    // A module's first variable creates its entry. Names are not checked, and FindModuleVariable
    // returns the first match.
    if (it == modules_.end()) it = modules_.insert(modules_.end(), {module, {}});
    it->second.emplace_back(name, std::move(v));
}

const std::vector<std::pair<std::string, Window::Variable>>& Runtime::moduleVariables(
    const std::string& module) const {
    // A static empty list lets an unknown module be answered by reference.
    static const std::vector<std::pair<std::string, Window::Variable>> none;
    for (auto& m : modules_) {
        if (m.first == module) return m.second;
    }
    return none;
}

const Window::Variable* Runtime::FindModuleVariable(const std::string& module,
                                                    const std::string& name) const {
    for (auto& [n, v] : moduleVariables(module)) {
        if (n == name) return &v;
    }
    return nullptr;
}

int Runtime::MessageBox(const std::string& prompt, int style, const std::string& title) {
    // Showing a box counts as a change, so a tick that shows one never rests.
    changes::Note();
    // The raised depth holds back input and timers while the box is open, and it is lowered again
    // even if the backend throws.
    ++modalDepth_;
    int answer;
    try {
        answer = backend_.ShowMessageBox(prompt, style, title.empty() ? kProgramTitle : title);
    } catch (...) {
        --modalDepth_;
        throw;
    }
    --modalDepth_;
    return answer;
}

double Now() {
    // Reading the clock is a read from outside, so the tick that does it never rests.
    changes::NoteOutsideRead();
    return ClockMs();
}

double ClockMs() {
    // Without a runtime the clock reads 0.
    return g_runtime ? g_runtime->backend().NowMs() : 0.0;
}

DateTime LocalTime() {
    changes::NoteOutsideRead();
    return Runtime::Get().backend().LocalTime();
}

Window& Show(const std::string& window) {
    return Runtime::Get().Show(window);
}

void Unload(Window& window) {
    Runtime::Get().Unload(window);
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
    return Runtime::Get().MessageBox(prompt, style, title);
}

void PlaySound(const std::string& path) {
    changes::Note();
    const auto bytes = ReadFile(path, kMaxSoundFileBytes);
    const auto wav = bytes ? PlayableWav(*bytes) : std::nullopt;
    // A missing file or one that is not playable passes null, and the backend plays its default
    // sound.
    Runtime::Get().backend().PlaySound(ShownPath(path), wav ? &*wav : nullptr);
}

void End() {
    // Caught by DeliverEvent, which ends the program at the outermost delivery.
    throw ProgramEnd{};
}

float Rnd() {
    // Drawing a number advances the generator's state, so it counts as a change.
    changes::Note();
    return Runtime::Get().random().Next();
}

float SecondsSinceMidnight() {
    // Goes through LocalTime, so it is a read from outside as well.
    return static_cast<float>(LocalTime().secondsSinceMidnight());
}

void RandomizeFromClock() {
    changes::Note();
    Runtime::Get().random().Reseed(SecondsSinceMidnight());
}

void WindowResized(Window& w) {
    // Does nothing when no runtime exists.
    if (g_runtime) g_runtime->backend().WindowResized(w);
}

void WindowOpacityChanged(Window& w) {
    if (g_runtime) g_runtime->backend().WindowOpacityChanged(w);
}

}  // namespace kelto
