#pragma once

#include <box2d/box2d.h>

namespace TorvUtil {

// The remainder of a by b in [0, b) for a >= 0 and in (0, b] for negative a
// (a negative multiple of b gives b). Throws ArgumentException("b") unless b > 0.
float PositiveMod(float a, float b);

// Min, Max and Lerp are defined here so that the particles' per-vertex
// arithmetic does not pay a call for each of them.

// b when b <= a, else a (so a when the two are unordered).
inline float Min(const float& a, const float& b)
{
    return b <= a ? b : a;
}

// a when b < a, else b.
inline float Max(const float& a, const float& b)
{
    return b < a ? a : b;
}

// a for t <= 0, b for t >= 1, else (1 - t) a + t b, worked in double.
inline float Lerp(const float& a, const float& b, const float& t)
{
    if (t <= 0.0f) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    const double td = t;
    return static_cast<float>((1.0 - td) * a + td * b);
}

// x mapped from a..b onto c..d, held within c..d.
float MapRange(const float& a, const float& b, const float& x, const float& c, const float& d);

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
float Round(float x);
b2Vec2 Round(const b2Vec2& v);

// True when a and b are at most maxUlps representable floats apart; +0 and -0 are equal.
bool AlmostEqual(float a, float b, int maxUlps);

} // namespace TorvUtil
