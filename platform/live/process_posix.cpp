#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/live/process.h"

namespace kelto::process {
namespace {

// Terminate, interrupt and hang-up signals are written to a pipe, so that waiting for events
// wakes up and the program ends between two events, never inside a handler (a save is never cut
// off half-written).
int g_signalPipe[2] = {-1, -1};

// Set after the byte is written, so that the pipe is read only when a signal came.
volatile std::sig_atomic_t g_signalled = 0;

void OnTerminationSignal(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t ignored = write(g_signalPipe[1], &byte, 1);
    g_signalled = 1;  // after the byte: whoever sees the mark finds the byte
}

// A standard descriptor (0, 1, 2) that was closed when the program started is opened on
// /dev/null: otherwise the program's own pipes and connections would take those numbers, and a
// library writing an error message to "stderr" would write it into the display connection.
void FillClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // open() takes the lowest free number: this one, as the ones below are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > 2) close(opened);
    }
}

const char* g_startMessage = nullptr;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void OnCrashWhileStarting(int) {
    const char* m = g_startMessage;
    size_t length = 0;
    while (m[length]) ++length;
    [[maybe_unused]] ssize_t ignored = write(2, m, length);
    _exit(1);
}

}  // namespace

void GuardStart(const char* message) {
    g_startMessage = message;
    struct sigaction action {};
    action.sa_handler = OnCrashWhileStarting;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : kCrashSignals) sigaction(signal, &action, nullptr);
}

void EndStartGuard() {
    for (int signal : kCrashSignals) std::signal(signal, SIG_DFL);
    g_startMessage = nullptr;
}

void Prepare() {
    FillClosedStandardDescriptors();
    // The game reads no typed text, so the input method SDL opens needs no compose table; reading
    // the system's (thousands of lines) took a tenth of the time to the first frame.
    setenv("XCOMPOSEFILE", "/dev/null", /*overwrite=*/0);
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void WatchSession() {}

bool TakeEndRequest() {
    if (!g_signalled) return false;
    g_signalled = 0;
    unsigned char byte;
    bool any = false;
    while (g_signalPipe[0] >= 0 && read(g_signalPipe[0], &byte, 1) == 1) any = true;
    return any;
}

void SleepUnlessEndRequested(double ms) {
    pollfd signal{g_signalPipe[0], POLLIN, 0};
    poll(&signal, 1, static_cast<int>(std::ceil(ms)));
}

std::optional<int> EndRequestDescriptor() {
    return g_signalPipe[0];
}

// From the kernel's record of the process's start.
double MsSinceStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    std::ifstream up("/proc/uptime");
    double uptime = 0;
    up >> uptime;
    const double start = std::atof(field.c_str()) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (uptime - start) * 1000;
}

double WallClockMs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1000 + ts.tv_nsec / 1e6;
}

}  // namespace kelto::process
