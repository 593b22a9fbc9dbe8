#pragma once

#include <box2d/box2d.h>

namespace TorvUtil {

// The remainder of a by b in [0, b) for a >= 0 and in (0, b] for negative a
// (a negative multiple of b gives b). Throws ArgumentException("b") unless b > 0.
float PositiveMod(float a, float b);

// b when b <= a, else a (so a when the two are unordered).
float Min(const float& a, const float& b);

// a when b < a, else b.
float Max(const float& a, const float& b);

// a for t <= 0, b for t >= 1, else (1 - t) a + t b.
float Lerp(const float& a, const float& b, const float& t);

// x mapped from a..b onto c..d, held within c..d.
float MapRange(const float& a, const float& b, const float& x, const float& c, const float& d);

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
float Round(float x);
b2Vec2 Round(const b2Vec2& v);

// True when a and b are at most maxUlps representable floats apart; +0 and -0 are equal.
bool AlmostEqual(float a, float b, int maxUlps);

} // namespace TorvUtil
