#include "engine/services/QuitSignal.h"

#include <atomic>
#include <csignal>

namespace eng {

namespace {

std::atomic<int> g_requested{0}; // -1: requested by the program; otherwise the signal number
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kCount];
bool g_installed = false;

static_assert(std::atomic<int>::is_always_lock_free, "the flag is written from a signal handler");

extern "C" void OnQuitSignal(int sig) {
    // The first signal replaces a request the program made itself (-1).
    if (g_requested.exchange(sig) > 0) {
        // Asked twice: the program is not getting round to quitting, so let the signal end it.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        raise(sig);
    }
}

} // namespace

bool QuitSignal::Install() {
    if (g_installed) return true;
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < kCount; ++i)
        if (sigaction(kSignals[i], &sa, &g_previous[i]) != 0) {
            for (int j = 0; j < i; ++j)
                sigaction(kSignals[j], &g_previous[j], nullptr);
            return false;
        }
    g_installed = true;
    return true;
}

void QuitSignal::Uninstall() {
    if (!g_installed) return;
    for (int i = 0; i < kCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

bool QuitSignal::Requested() {
    return g_requested.load() != 0;
}

int QuitSignal::Signal() {
    const int v = g_requested.load();
    return v > 0 ? v : 0;
}

void QuitSignal::Request() {
    int none = 0;
    g_requested.compare_exchange_strong(none, -1);
}

void QuitSignal::Clear() {
    g_requested.store(0);
}

} // namespace eng
