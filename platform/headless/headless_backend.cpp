/*
 * Runs the backend calls for headless runs. Local time comes from base_ and the virtual clock
 * now_, and message boxes take their answers from a queue, checked against the box's style. Events
 * become log lines stamped with the virtual time. Each loaded window keeps a Repainter in
 * screens_, which is repainted after every handled event and on demand by Screen.
 */
#include "platform/headless/headless_backend.h"

#include <cmath>

namespace kelto {

DateTime HeadlessBackend::LocalTime() {
    DateTime t = base_;
    // Milliseconds since base_'s midnight, plus the virtual time gone since baseAt_. The fmod
    // wraps this into one day, and the date fields stay those of base_. Example: base 23:59:59 and
    // 1500 ms later gives 86400500, which is 00:00:00 with millis 500.
    const double ms = base_.secondsSinceMidnight() * 1000 + (now_ - baseAt_);
    const double dayMs = 86400000.0;
    const double inDay = std::fmod(ms, dayMs);
    const long long whole = static_cast<long long>(std::floor(inDay));
    t.hour = static_cast<int>(whole / 3600000);
    t.minute = static_cast<int>(whole / 60000 % 60);
    t.second = static_cast<int>(whole / 1000 % 60);
    t.millis = inDay - static_cast<double>(whole / 1000) * 1000;
    return t;
}

void HeadlessBackend::SetTimeOfDay(int h, int m, int s) {
    // The clock is rebased at now_, keeping the current date, so later readings run on from the
    // new time.
    base_ = LocalTime();
    base_.hour = h;
    base_.minute = m;
    base_.second = s;
    base_.millis = 0;
    baseAt_ = now_;
}

void HeadlessBackend::SetDate(int y, int mo, int d) {
    // LocalTime reads baseAt_, so it must run before baseAt_ moves; the time of day carries on and
    // only the date changes.
    base_ = LocalTime();
    baseAt_ = now_;
    base_.year = y;
    base_.month = mo;
    base_.day = d;
}

void HeadlessBackend::Log(const std::string& line) {
    out_ << '[' << FormatNumber(now_) << "] " << line << '\n';
}

int HeadlessBackend::ShowMessageBox(const std::string& prompt, int style,
                                    const std::string& title) {
    std::string line = "msgbox style=" + std::to_string(style) +
                       " title=" + FormatValue(Value{title}) +
                       " prompt=" + FormatValue(Value{prompt});
    if (answers_.empty()) {
        Log(line + " -> ?");
        throw ScriptError("a message box with no answer queued: " + FormatValue(Value{prompt}));
    }
    // The answer leaves the queue before it is checked, so a mismatched answer is used up as the
    // error is thrown.
    int answer = answers_.front();
    answers_.pop_front();
    const bool yesNo = HasYesNo(style);
    if (yesNo && answer == kOk) throw ScriptError("'answer ok' given to a Yes/No message box");
    if (!yesNo && answer != kOk) throw ScriptError("'answer yes/no' given to an OK message box");
    Log(line + " -> " + (answer == kYes ? "yes" : answer == kNo ? "no" : "ok"));
    if (onMessageBox) onMessageBox(prompt, style, title);
    return answer;
}

void HeadlessBackend::PlaySound(const std::string& shownPath, const std::string* wav) {
    Log("sound " + shownPath + (wav ? "" : " (default)"));
}

void HeadlessBackend::WindowShown(Window& w) {
    Log("show " + w.name());
}

void HeadlessBackend::WindowUnloaded(Window& w) {
    // Entries are keyed by the window's address, so this one goes with the window.
    screens_.erase(&w);
    Log("unload " + w.name());
}

void HeadlessBackend::EventHandled() {
    for (auto& w : Runtime::Get().windows()) {
        if (!w->unloaded()) screens_[w.get()].Repaint(*w);
    }
}

const Canvas& HeadlessBackend::Screen(Window& w) {
    Repainter& screen = screens_[&w];
    screen.Repaint(w);
    return screen.canvas();
}

void HeadlessBackend::ProgramEnded() {
    Log("end");
}

}  // namespace kelto
