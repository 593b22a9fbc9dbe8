#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace TestSupport {

// Runs work on a thread of its own and waits for it at most timeout, so that
// a call that blocks for ever (an open of a named pipe) fails its test
// instead of hanging the suite. Returns false when work is still running; it
// is then left behind until the process ends. An exception that work threw
// is rethrown here.
bool FinishesWithin(std::chrono::milliseconds timeout, std::function<void()> work);

// The message of the std::ios_base::failure that open threw, "" when it threw
// none; fails the test when open had not returned within five seconds.
std::string OpenFailure(std::function<void()> open);

} // namespace TestSupport
