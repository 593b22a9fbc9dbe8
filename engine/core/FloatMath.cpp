#include "engine/core/FloatMath.h"

#include "engine/core/Exceptions.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace TorvUtil {

float PositiveMod(float a, float b)
{
    if (!(b > 0.0f)) {
        throw ArgumentException("b");
    }
    float remainder = static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
    if (!(a >= 0.0f)) {
        remainder += b;
    }
    return remainder;
}

float MapRange(const float& a, const float& b, const float& x, const float& c, const float& d)
{
    const float t = static_cast<float>((static_cast<double>(x) - a) / (static_cast<double>(b) - a));
    return Lerp(c, d, t);
}

float Round(float x)
{
    if (x >= 0.0f) {
        return std::floor(x + 0.5f);
    }
    return std::ceil(x - 0.5f);
}

b2Vec2 Round(const b2Vec2& v)
{
    return b2Vec2(Round(v.x), Round(v.y));
}

namespace {

// Maps a float's bit pattern onto one integer line on which neighbouring
// floats differ by 1 and +0 meets -0.
std::int32_t OrderedBits(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if (static_cast<std::int32_t>(bits) < 0) {
        return static_cast<std::int32_t>(0x80000000u - bits);
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

bool AlmostEqual(float a, float b, int maxUlps)
{
    // The two integers may be up to 2^32 - 1 apart, so the difference is taken in
    // 64 bits: in 32 bits it wraps, and values 2^31 apart (2 and -2) would compare equal.
    const std::int64_t difference = static_cast<std::int64_t>(OrderedBits(a)) - OrderedBits(b);
    const std::int64_t distance = difference < 0 ? -difference : difference;
    return distance <= maxUlps;
}

} // namespace TorvUtil
