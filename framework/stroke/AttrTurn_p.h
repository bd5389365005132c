#pragma once
// Shared by the attribute kinds that turn with their unit.
#include <cmath>

namespace QZ {
namespace FStroke {

// The vector code's value of pi.
constexpr double kStrokePi = 3.141592653589;

// degrees turned by an angle in radians, brought into [0, 360). fmod
// rather than repeated steps of 360, so that a huge or damaged angle cannot
// keep a loop running.
inline float turnedDegrees(float degrees, float radians)
{
    double d = std::fmod(static_cast<double>(degrees) + static_cast<double>(radians) * 180.0 / kStrokePi, 360.0);
    if (d < 0)
        d += 360.0;
    float f = static_cast<float>(d);
    // A value just below 0 can round up to 360 in float.
    return f >= 360.0f ? 0.0f : f;
}

} // namespace FStroke
} // namespace QZ
