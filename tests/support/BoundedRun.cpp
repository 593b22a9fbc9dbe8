/*
 * Runs a callable on a detached thread and waits on a shared, mutex-guarded outcome, so the caller
 * regains control even if the callable never returns.
 */
#include "BoundedRun.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <ios>
#include <memory>
#include <mutex>
#include <thread>

namespace TestSupport {

namespace {

struct Outcome {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
};

} // namespace

// After a false return, work may still be running, so whatever it refers to must outlive this
// call.
bool FinishesWithin(std::chrono::milliseconds timeout, std::function<void()> work)
{
    // Shared, so a thread that outlives the wait still has somewhere to write.
    auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Taken only after work has ended: wait_for needs this mutex back to return, even on
        // timeout.
        const std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->error = error;
        outcome->done = true;
        outcome->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(outcome->mutex);
    // The predicate covers a thread that finished before the wait began, as well as spurious
    // wake-ups.
    if (!outcome->finished.wait_for(lock, timeout, [&] { return outcome->done; }))
        return false;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return true;
}

std::string OpenFailure(std::function<void()> open)
{
    // Shared, as the outcome above: an open that never returns may still write it.
    auto message = std::make_shared<std::string>();
    // Exceptions of other types pass through FinishesWithin and leave this function.
    const bool finished = FinishesWithin(std::chrono::seconds(5), [message, open = std::move(open)] {
        try {
            open();
        } catch (const std::ios_base::failure& failure) {
            *message = failure.what();
        }
    });
    EXPECT_TRUE(finished) << "the open waits on the file";
    // After a timeout the thread may still write the message, so it is not read.
    return finished ? *message : std::string();
}

} // namespace TestSupport
