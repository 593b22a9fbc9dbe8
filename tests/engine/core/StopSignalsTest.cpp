#include "engine/core/StopSignals.h"

#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using TorvEngine::StopSignals;

volatile std::sig_atomic_t g_earlierHandlerCalls = 0;

extern "C" void CountEarlierHandlerCall(int)
{
    g_earlierHandlerCalls = g_earlierHandlerCalls + 1;
}

// The test process would end on any of these if the handler were missing.
TEST(StopSignals, EachStopSignalRaisesTheFlagAndTheProcessLivesOn)
{
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        const StopSignals signals;
        EXPECT_FALSE(signals.IsRaised());
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(signals.IsRaised());
    }
}

TEST(StopSignals, TheHandlersThatWereThereBeforeComeBack)
{
    struct sigaction counting = {};
    counting.sa_handler = CountEarlierHandlerCall;
    sigemptyset(&counting.sa_mask);
    struct sigaction original[3];
    const int numbers[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sigaction(numbers[i], &counting, &original[i]), 0);
    g_earlierHandlerCalls = 0;
    {
        const StopSignals signals;
        std::raise(SIGINT);
        EXPECT_EQ(g_earlierHandlerCalls, 0);
    }
    for (int number : numbers)
        std::raise(number);
    EXPECT_EQ(g_earlierHandlerCalls, 3);
    for (int i = 0; i < 3; ++i)
        sigaction(numbers[i], &original[i], nullptr);
}

// A game started with nohup must live on when its terminal closes, and one
// that a shell without job control started in the background must not end
// on the Control+C meant for the shell's foreground.
TEST(StopSignals, ASignalIgnoredBeforeStaysIgnored)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        struct sigaction original;
        ASSERT_EQ(sigaction(number, &ignore, &original), 0);
        {
            const StopSignals signals;
            ASSERT_EQ(std::raise(number), 0);
            EXPECT_FALSE(signals.IsRaised());
            ASSERT_EQ(std::raise(number == SIGHUP ? SIGTERM : SIGHUP), 0);
            EXPECT_TRUE(signals.IsRaised()) << "the others are still taken";
        }
        struct sigaction after;
        ASSERT_EQ(sigaction(number, &original, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN);
    }
}

// The handlers share one flag: a second owner would put back the first
// one's handlers when it went.
TEST(StopSignals, OnlyOneMayExistAtATime)
{
    {
        const StopSignals first;
        EXPECT_THROW(StopSignals second, TorvUtil::InvalidOperationException);
        std::raise(SIGTERM);
    }
    const StopSignals again;
    EXPECT_FALSE(again.IsRaised());
}

} // namespace
