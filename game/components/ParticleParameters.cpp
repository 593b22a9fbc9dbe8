/*
 * Reads numbers through ParameterSet's getters and checks whatever comes back, a returned default
 * included, before the caller sees it. Both readers report failures through one throwing function.
 */
#include "game/components/ParticleParameters.h"

#include "engine/core/Exceptions.h"
#include "game/model/ParameterSet.h"

#include <cmath>

namespace App {

void ThrowInvalidParticleParameter(const std::string& name, const std::string& problem)
{
    throw TorvUtil::InvalidDataException("Particle parameter '" + name + "' " + problem + ".");
}

float ReadFiniteParameter(const ParameterSet& parameters, const std::string& name, float defaultValue)
{
    const float value = parameters.GetFloat(name, defaultValue);
    if (!std::isfinite(value)) {
        // The message quotes the parameter's text, since the float itself would print only as inf
        // or nan.
        ThrowInvalidParticleParameter(name, "is not a finite number: '" + parameters.GetString(name, "") + "'");
    }
    return value;
}

int ReadIntParameter(const ParameterSet& parameters, const std::string& name, int defaultValue, int minimum,
                     int maximum)
{
    const int value = parameters.GetInt(name, defaultValue);
    // Both bounds are allowed: with 1..10, 10 passes and 11 throws.
    if (value < minimum || value > maximum) {
        ThrowInvalidParticleParameter(name, "is " + std::to_string(value) + ", outside " + std::to_string(minimum) +
                                                ".." + std::to_string(maximum));
    }
    return value;
}

}  // namespace App
