#pragma once

namespace App {

// Degrees to radians as particle parameters convert them (pi / 180 in floats).
constexpr float ParticleDegreesToRadians = 0.017453292f;
// Radians to degrees, for the instance's rotation added to a particle's angle.
constexpr float ParticleRadiansToDegrees = 57.29578f;

// The floating-point remainder of a / b, with the sign of a. Throws
// TorvUtil::ArgumentException("b") unless b > 0 (NaN included).
float Mod(float a, float b);

}  // namespace App
