/*
 * Checks the divisor first, because std::fmod gives NaN for a zero one.
 */
#include "game/components/ParticleMath.h"

#include "engine/core/Exceptions.h"

#include <cmath>

namespace App {

float Mod(float a, float b)
{
    if (!(b > 0.0f)) {
        throw TorvUtil::ArgumentException("b");
    }
    return std::fmod(a, b);
}

}  // namespace App
