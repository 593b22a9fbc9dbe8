/*
 * Checks the values a time step derives from its elapsed time, step count and fixed step, passed
 * in that order. Delta is the count times the fixed step, and an inverse is one divided by its
 * value, or 0 if that value is not above zero.
 */
#include "engine/core/TimeStep.h"

#include <gtest/gtest.h>

#include <limits>

using TorvUtil::TimeStep;

TEST(TimeStep, OneFixedStepOfASixtieth)
{
    const TimeStep step(0.0f, 1, 1.0f / 60.0f);
    EXPECT_EQ(step.GetElapsed(), 0.0f);
    EXPECT_EQ(step.GetInverseElapsed(), 0.0f);
    EXPECT_EQ(step.GetDelta(), 0.016666668f);
    EXPECT_NEAR(step.GetInverseDelta(), 60.0f, 1e-3f);
    EXPECT_EQ(step.GetSteps(), 1);
    EXPECT_EQ(step.GetFixedStep(), 0.016666668f);
    EXPECT_NEAR(step.GetInverseFixedStep(), 60.0f, 1e-3f);
}

TEST(TimeStep, DeltaIsStepsTimesFixedStep)
{
    const TimeStep step(0.5f, 3, 0.25f);
    EXPECT_EQ(step.GetDelta(), 0.75f);
    EXPECT_EQ(step.GetInverseElapsed(), 2.0f);
}

TEST(TimeStep, InverseOfNonPositiveOrNaNIsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const TimeStep zeroSteps(0.1f, 0, 1.0f / 60.0f);
    EXPECT_EQ(zeroSteps.GetDelta(), 0.0f);
    EXPECT_EQ(zeroSteps.GetInverseDelta(), 0.0f);

    // Two steps of -0.5 give a delta of -1, so all three inverses must be 0 rather than negative.
    const TimeStep negative(-1.0f, 2, -0.5f);
    EXPECT_EQ(negative.GetInverseElapsed(), 0.0f);
    EXPECT_EQ(negative.GetInverseFixedStep(), 0.0f);
    EXPECT_EQ(negative.GetInverseDelta(), 0.0f);

    // One step of NaN makes delta NaN as well.
    const TimeStep notANumber(nan, 1, nan);
    EXPECT_EQ(notANumber.GetInverseElapsed(), 0.0f);
    EXPECT_EQ(notANumber.GetInverseFixedStep(), 0.0f);
    EXPECT_EQ(notANumber.GetInverseDelta(), 0.0f);
}
