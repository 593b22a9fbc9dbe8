#include "engine/core/StopSignals.h"

#include "engine/core/Exceptions.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace TorvEngine {

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// A lock-free atomic is safe to set from a handler, whichever thread the
// signal lands on (the audio library's threads take signals too).
std::atomic<bool> g_raised{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool g_installed = false;

extern "C" void OnStopSignal(int)
{
    g_raised.store(true);
}

bool IsIgnored(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

} // namespace

StopSignals::StopSignals()
{
    if (g_installed)
        throw TorvUtil::InvalidOperationException();
    g_raised.store(false);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The libraries' blocking calls (the X connection, file reads) carry on
    // as if nothing came; the frame loop looks at the flag every pass.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < SignalCount; ++i) {
        // Whoever started the game ignored it on purpose (nohup, or a shell
        // starting it in the background), so it stays ignored.
        const bool keep = sigaction(Signals[i], nullptr, &m_previous[i]) == 0 && IsIgnored(m_previous[i]);
        if (!keep && sigaction(Signals[i], &action, &m_previous[i]) != 0) {
            const int error = errno;
            for (int j = 0; j < i; ++j)
                sigaction(Signals[j], &m_previous[j], nullptr);
            throw std::system_error(error, std::generic_category(), "Cannot take the stop signals");
        }
    }
    g_installed = true;
}

StopSignals::~StopSignals()
{
    for (int i = 0; i < SignalCount; ++i)
        sigaction(Signals[i], &m_previous[i], nullptr);
    g_installed = false;
}

bool StopSignals::IsRaised() const
{
    return g_raised.load();
}

} // namespace TorvEngine
