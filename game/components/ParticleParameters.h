#pragma once

#include <string>

namespace App {

class ParameterSet;

// Reads of the particle parameters that refuse values which would hang the
// random draws, overflow the pool or spread NaN through the quads. Each
// failure throws TorvUtil::InvalidDataException naming the parameter.

// The float getter's value; a value that converts but is not finite ("inf",
// "nan") throws.
float ReadFiniteParameter(const ParameterSet& parameters, const std::string& name, float defaultValue);

// The integer getter's value; one outside minimum..maximum throws.
int ReadIntParameter(const ParameterSet& parameters, const std::string& name, int defaultValue, int minimum,
                     int maximum);

// Throws TorvUtil::InvalidDataException: "Particle parameter '<name>' <problem>."
[[noreturn]] void ThrowInvalidParticleParameter(const std::string& name, const std::string& problem);

}  // namespace App
