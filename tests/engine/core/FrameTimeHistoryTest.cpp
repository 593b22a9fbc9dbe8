/*
 * Pushes 0 to 60 into a history that holds 60 values and expects the oldest, 0, to have been
 * dropped.
 */
#include "engine/core/FrameTimeHistory.h"

#include <gtest/gtest.h>

TEST(FrameTimeHistory, KeepsTheMostRecentValues)
{
    TorvUtil::FrameTimeHistory history(60);
    for (int i = 0; i < 61; ++i) {
        history.Push(static_cast<float>(i));
    }
    ASSERT_EQ(history.GetValues().size(), 60u);
    EXPECT_EQ(history.GetValues().front(), 1.0f);
    EXPECT_EQ(history.GetValues().back(), 60.0f);
}
