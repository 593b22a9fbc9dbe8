#pragma once

#include <signal.h>

namespace TorvEngine {

// While one exists, SIGTERM, SIGINT and SIGHUP no longer end the process
// where it stands: each only raises a flag that the frame loop reads as a
// close of the window, so the game stops and shuts down as after a normal
// close (the settings and the saved values are left consistent). A signal
// that was ignored when it was made stays ignored. Only one may exist at a
// time: the handlers share one flag.
class StopSignals {
public:
    // Installs the handlers, with the flag clear. Throws
    // TorvUtil::InvalidOperationException while another one exists, and
    // std::system_error when the system refuses a handler.
    StopSignals();
    // Puts back the handlers that were there before.
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether one of the signals has come since construction.
    bool IsRaised() const;

private:
    static constexpr int SignalCount = 3;
    struct sigaction m_previous[SignalCount];
};

} // namespace TorvEngine
