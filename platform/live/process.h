#pragma once
// What the live backend asks of the system about its own process: requests to end it from
// outside (terminate signals on POSIX systems, the end of the session on Windows), and when it
// started. One implementation per system: process_posix.cpp, process_windows.cpp.
#include <optional>

namespace kelto::process {

// Sets up the process before SDL starts: catches the requests to end it, from now on.
void Prepare();
// While SDL starts: a crash inside it (SDL 2.26 crashes on a Wayland compositor that offers no
// seat) ends the program with `message` on the error stream and a failure code, rather than a
// bare crash. `message` must live until EndStartGuard.
void GuardStart(const char* message);
void EndStartGuard();
// Once SDL has started: on Windows the end of the session reaches the program through SDL's
// windows, so it is caught there.
void WatchSession();
// True once for every burst of requests to end the program that came since the last call.
bool TakeEndRequest();
// Sleeps `ms` unless a request to end the program comes; input meanwhile waits.
void SleepUnlessEndRequested(double ms);
// A descriptor that becomes readable when a request to end the program comes, for waiting on it
// with the display connection; none where requests come through the windows' own messages.
std::optional<int> EndRequestDescriptor();
// Milliseconds since this process started.
double MsSinceStart();
// Milliseconds since the epoch, from the wall clock.
double WallClockMs();

}  // namespace kelto::process
