#pragma once
// One headless run of a program: a backend on a virtual clock, the runtime over it, and the clock
// advanced by hand, every tick that falls due on the way delivered in its fixed order.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/runtime.h"

namespace kelto {

class HeadlessSession {
public:
    // Registers the program's windows (and forgets what an earlier run left behind).
    using Program = std::function<void(Runtime&)>;

    HeadlessSession(std::unique_ptr<HeadlessBackend> backend, const Program& program);
    // A plain headless backend writing its event log to `log`.
    HeadlessSession(std::ostream& log, const Program& program);
    HeadlessSession(const HeadlessSession&) = delete;

    HeadlessBackend& backend() { return *backend_; }
    Runtime& runtime() { return runtime_; }
    double now() const { return backend_->NowMs(); }
    bool ended() const { return runtime_.ended(); }

    // Called after each tick the session delivers (its timer may be gone with its window by
    // then), and after all the ticks of one instant.
    std::function<void()> afterTick;
    std::function<void()> afterInstant;

    // Advances the clock to `targetMs`, delivering every tick due on the way.
    void AdvanceTo(double targetMs);
    void AdvanceBy(double ms) { AdvanceTo(now() + ms); }
    // Advances instant by instant until `done` holds; false when no tick is left to get there.
    bool AdvanceUntil(const std::function<bool()>& done);
    // Advances until WINDOW's TIMER has ticked `count` more times, stopping right after its last
    // tick (ticks due at the same instant after it wait). Throws ScriptError when the timer is
    // missing or off, since the count could never be reached.
    void AdvanceTicks(const std::string& window, const std::string& timer, long long count);

private:
    Timer* NextDueBy(double ms) const;
    void Deliver(Timer& t);
    void DeliverDueTicks();  // every tick due at the current instant

    std::unique_ptr<HeadlessBackend> backend_;
    Runtime runtime_;
};

}  // namespace kelto
