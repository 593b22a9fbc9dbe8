#include "game/physics/ContactFriction.h"

#include "engine/core/FloatMath.h"

#include <cmath>

namespace App {

float MixFriction(float frictionA, float frictionB)
{
    const float a = std::sqrt(static_cast<float>(0.2 * frictionA));
    const float b = std::sqrt(static_cast<float>(0.2 * frictionB));
    const float c = 0.5f * frictionA * frictionB;
    // Max gives its second argument on a tie, as the rule asks.
    return TorvUtil::Max(TorvUtil::Max(a, b), c);
}

}  // namespace App
