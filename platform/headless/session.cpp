/*
 * Drives a Runtime over a HeadlessBackend by moving the backend's clock. Each step jumps to the
 * next due timer's instant and delivers every tick due then. afterTick runs after each tick and
 * afterInstant after each instant. AdvanceTo, AdvanceUntil and AdvanceTicks differ only in when
 * they stop.
 */
#include "platform/headless/session.h"

#include <algorithm>

namespace kelto {

// backend_ is declared before runtime_, so it already exists when runtime_ is built on *backend_.
HeadlessSession::HeadlessSession(std::unique_ptr<HeadlessBackend> backend, const Program& program)
    : backend_(std::move(backend)), runtime_(*backend_) {
    if (program) program(runtime_);
}

HeadlessSession::HeadlessSession(std::ostream& log, const Program& program)
    : HeadlessSession(std::make_unique<HeadlessBackend>(log), program) {}

Timer* HeadlessSession::NextDueBy(double ms) const {
    // Once the program has ended, no tick is due, whatever timers remain.
    if (runtime_.ended()) return nullptr;
    Timer* t = runtime_.NextDueTimer();
    return t && t->due() <= ms ? t : nullptr;
}

void HeadlessSession::Deliver(Timer& t) {
    runtime_.DeliverTick(t);
    if (afterTick) afterTick();
}

void HeadlessSession::DeliverDueTicks() {
    while (Timer* t = NextDueBy(now())) Deliver(*t);
    if (afterInstant) afterInstant();
}

void HeadlessSession::AdvanceTo(double targetMs) {
    while (Timer* t = NextDueBy(targetMs)) {
        // The clock never goes back: an overdue timer is delivered at the current instant.
        // Example: with ticks due at 100 and 250, AdvanceTo(300) delivers at 100, then at 250, and
        // leaves the clock at 300.
        backend_->SetNow(std::max(now(), t->due()));
        DeliverDueTicks();
    }
    // An ended program keeps the clock at the instant it ended.
    if (!runtime_.ended()) backend_->SetNow(targetMs);
}

bool HeadlessSession::AdvanceUntil(const std::function<bool()>& done) {
    while (!done()) {
        Timer* t = runtime_.ended() ? nullptr : runtime_.NextDueTimer();
        if (!t) return false;
        backend_->SetNow(std::max(now(), t->due()));
        DeliverDueTicks();
    }
    return true;
}

void HeadlessSession::AdvanceTicks(const std::string& window, const std::string& timer,
                                   long long count) {
    // Every tick counts here, so no timer rests until the last one.
    struct Awake {
        Runtime& rt;
        // Resting is allowed again on every way out, including the throws and the early return.
        ~Awake() { rt.AllowResting(true); }
    } awake{runtime_};
    runtime_.AllowResting(false);
    for (long long seen = 0; seen < count && !runtime_.ended();) {
        // Looked up again each time: the window may have been unloaded and loaded anew.
        Window* w = runtime_.Find(window);
        Timer* ours = w ? w->FindTimer(timer) : nullptr;
        if (!ours || !ours->Enabled())
            throw ScriptError("ticks " + window + "." + timer +
                              " can never complete: the timer is off");
        if (ours->Interval() <= 0)
            throw ScriptError("ticks " + window + "." + timer +
                              " can never complete: an interval of " +
                              FormatNumber(ours->Interval()) + " never ticks");
        // Jumps to the next instant any timer is due, which need not be ours; the other timers'
        // ticks at that instant are delivered as well.
        backend_->SetNow(std::max(now(), runtime_.NextDueTimer()->due()));
        while (Timer* t = NextDueBy(now())) {
            Deliver(*t);
            // Returns as soon as the count is reached, skipping afterInstant and any ticks still
            // due at this instant.
            if (t == ours && ++seen >= count) return;
        }
        if (afterInstant) afterInstant();
    }
}

}  // namespace kelto
