#include <SDL.h>
#include <windows.h>

#include <atomic>
#include <cmath>

#include "platform/live/process.h"

namespace kelto::process {
namespace {

// Set when the session ends (log off, shutdown) or the console asks the program to stop; read
// between two events, so the program ends the way End does, never inside a handler.
std::atomic<bool> g_endRequested{false};

// Windows' file times: 100-nanosecond steps since 1601.
double FileTimeMs(const FILETIME& t) {
    const ULONGLONG steps = (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<double>(steps) / 10000.0;
}

void SDLCALL OnWindowMessage(void*, void*, unsigned int message, Uint64 wParam, Sint64) {
    // The session ends once every program has agreed to it: nothing is left half-done between two
    // events, so the program agrees (the default answer) and ends when told the session ends.
    if (message == WM_ENDSESSION && wParam) g_endRequested = true;
}

BOOL WINAPI OnConsoleEvent(DWORD) {
    g_endRequested = true;
    return TRUE;
}

}  // namespace

void Prepare() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// Windows reports a crash itself.
void GuardStart(const char*) {}

void EndStartGuard() {}

void WatchSession() {
    SDL_SetWindowsMessageHook(OnWindowMessage, nullptr);
}

bool TakeEndRequest() {
    return g_endRequested.exchange(false);
}

void SleepUnlessEndRequested(double ms) {
    // The requests come with the windows' messages, which are read only after the sleep anyway.
    SDL_Delay(static_cast<Uint32>(std::ceil(ms)));
}

std::optional<int> EndRequestDescriptor() {
    return std::nullopt;
}

double MsSinceStart() {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    GetSystemTimeAsFileTime(&now);
    return FileTimeMs(now) - FileTimeMs(created);
}

double WallClockMs() {
    // From 1601 to 1970.
    constexpr double kEpochOffsetMs = 11644473600000.0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeMs(now) - kEpochOffsetMs;
}

}  // namespace kelto::process
