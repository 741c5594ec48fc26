#pragma once
// The runtime the program's windows live in: one thread, events delivered one at a time,
// timers, modal message boxes, sounds, random numbers, date and time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/value.h"
#include "platform/window.h"

namespace kelto {

// Message box styles: the buttons in the low four bits, the icon in the next three.
enum MsgStyle {
    kOkOnly = 0,
    kYesNo = 4,
    kCritical = 16,
    kQuestion = 32,
    kYesNoQuestion = kYesNo | kQuestion,
    kInformation = 64
};
inline constexpr int kMsgButtonsMask = 0x0F;
inline constexpr int kMsgIconMask = 0x70;
constexpr int MsgIcon(int style) {
    return style & kMsgIconMask;
}
constexpr bool HasYesNo(int style) {
    return (style & kMsgButtonsMask) == kYesNo;
}
// Message box answers.
enum MsgAnswer { kOk = 1, kYes = 6, kNo = 7 };
inline constexpr const char* kProgramTitle = "Келто_PC";
// The resolution of the desktop timer the game's motion was tuned on.
inline constexpr double kSystemTickMs = 15.625;
// How late a tick may come so that it shares a wake-up: half a system tick.
inline constexpr double kTimerSlackMs = kSystemTickMs / 2;

// Virtual-key codes.
enum Key {
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyF5 = 116,
    kKeyF8 = 119,
    kKeyEnter = 13
};

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 12, minute = 0, second = 0;
    double millis = 0;
    int weekday() const;  // 1 = Sunday .. 7 = Saturday
    double secondsSinceMidnight() const {
        return hour * 3600.0 + minute * 60.0 + second + millis / 1000;
    }
};

// The computer's clock in its local time zone, as the real backends report it.
DateTime SystemLocalTime();

// What differs between a real desktop and a scripted headless run.
class Backend {
public:
    virtual ~Backend() = default;
    virtual double NowMs() = 0;  // monotonic
    virtual DateTime LocalTime() = 0;
    virtual int ShowMessageBox(const std::string& prompt, int style, const std::string& title) = 0;
    // wav: the file's bytes when it is a playable WAV, else null for the default sound.
    virtual void PlaySound(const std::string& shownPath, const std::string* wav) = 0;
    virtual void WindowShown(Window&) {}
    virtual void WindowUnloaded(Window&) {}
    virtual void WindowResized(Window&) {}
    virtual void WindowOpacityChanged(Window&) {}
    virtual void ProgramEnded() {}
    // After each event has been handled to its end (the place to bring windows' pictures up
    // to date when nothing else does).
    virtual void EventHandled() {}
};

// Thrown by End() to stop everything at once; the dispatcher catches it.
struct ProgramEnd {};

using WindowFactory = std::function<std::unique_ptr<Window>()>;

class Runtime {
public:
    explicit Runtime(Backend& backend);
    ~Runtime();
    static Runtime& Get();

    Backend& backend() { return backend_; }
    void RegisterWindow(const std::string& name, WindowFactory factory);

    // Window operations.
    Window& Show(const std::string& name);
    void Unload(Window& w);
    Window* Find(const std::string& name) const;  // the loaded instance, if any
    const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }
    Window* ActiveWindow() const;
    void SetActiveWindow(Window* w);

    // Event delivery. Each runs a handler to its end, then tidies up (unloaded windows, end of
    // the program when no window is left).
    void Deliver(const std::function<void()>& handler);
    void KeyDown(int code);
    void KeyUp(int code);
    enum class Mouse { Down, Up, Move };
    // target: the control under the pointer, or null for the window surface.
    void MouseEvent(Window& w, Control* target, Mouse kind, int button);

    // Timers. A tick that changed nothing and read nothing from outside lets its timer rest:
    // the same tick would change nothing again until something it read changes, so it is not
    // delivered and the timer wakes no one up. A change of a control or window the tick read
    // ends the rest, as does a change of any variable scripts can see or a window shown or
    // unloaded; a woken timer goes on with its own schedule, counting the ticks it skipped as
    // had. The skipped ticks are the only difference, and they are invisible.
    std::optional<double> NextDue() const;
    // When a backend should wake for the timers, or never: ticks falling due close together
    // share one wake-up (see the definition).
    std::optional<double> NextWake() const;
    Timer* NextDueTimer() const;
    bool WillTick(const Timer& t) const;  // on, and not resting
    // Delivers one tick of `t` (its handler, then the tidying up of Deliver).
    void DeliverTick(Timer& t);
    // Delivers the ticks due at or before `now`, once each, in their fixed order.
    void RunDueTimers();
    // Resting on (the default) or off; switching it off wakes every resting timer.
    void AllowResting(bool allowed);
    // The debug check, on from the start when KELTO_CHECK_RESTING is set to anything but 0.
    void CheckResting(bool on) { checkResting_ = on; }

    bool ended() const { return ended_; }
    bool modal() const { return modalDepth_ > 0; }

    ClassicRandom& random() { return random_; }

    // Variables of code modules, for scripts.
    void ExposeModuleVariable(const std::string& module, const std::string& name,
                              Window::Variable v);
    const Window::Variable* FindModuleVariable(const std::string& module,
                                               const std::string& name) const;
    const std::vector<std::pair<std::string, Window::Variable>>& moduleVariables(
        const std::string& module) const;

    int MessageBox(const std::string& prompt, int style, const std::string& title);
    void EndProgram();

private:
    // Runs `handler` as Deliver does; `ticked` is the timer whose tick it is, `key` the place
    // of the event among the ticks (for input: after every tick due by now).
    void DeliverEvent(const std::function<void()>& handler, const TickKey& key, Timer* ticked);
    void AfterEvent(const TickKey& key, Timer* ticked, uint64_t changesBefore,
                    uint64_t variablesBefore);
    // Wakes the resting timers that read what the event changed, or `all` of them.
    void WakeResting(const TickKey& after, bool all) const;
    uint64_t VariablesFingerprint() const;
    void Cleanup();
    Backend& backend_;
    std::vector<std::pair<std::string, WindowFactory>> factories_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> graveyard_;
    Window* active_ = nullptr;
    Control* captured_ = nullptr;
    Window* capturedWindow_ = nullptr;
    bool capturing_ = false;
    bool ended_ = false;
    int modalDepth_ = 0;
    int deliverDepth_ = 0;
    bool restingAllowed_ = true;
    mutable uint64_t settledChanges_ = 0;  // changes::count when resting was last decided
    std::vector<const Touchable*> reads_;  // what the tick being delivered read
    // The debug check (KELTO_CHECK_RESTING): resting timers still tick, and a tick of one that
    // changes anything ends the program with a message.
    bool checkResting_ = false;
    uint64_t nextSequence_ = 1;
    ClassicRandom random_;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Window::Variable>>>>
        modules_;
};

// The services as the program's windows call them.
double Now();      // ms on the runtime's monotonic clock, as a handler reads it
double ClockMs();  // the same, for the runtime's own bookkeeping
DateTime LocalTime();
Window& Show(const std::string& window);
void Unload(Window& window);
// A modal message box; returns the button pressed (kOk, kYes, kNo).
int MsgBox(const std::string& prompt, int style = kOkOnly, const std::string& title = "");
// Plays a WAV file asynchronously, cutting off the sound before it; the default sound when
// the file is missing or not a WAV.
void PlaySound(const std::string& path);
[[noreturn]] void End();
float Rnd();
void RandomizeFromClock();  // mixes seconds since midnight into the generator
float SecondsSinceMidnight();

// Notifications from windows to the backend.
void WindowResized(Window& w);
void WindowOpacityChanged(Window& w);

}  // namespace kelto
