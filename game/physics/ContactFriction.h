#pragma once

namespace App {

// The friction of a new contact between fixtures of friction a and b: the
// largest of sqrt(0.2 a), sqrt(0.2 b) and a b / 2. Unlike the physics
// library's own rule (the geometric mean) it gives a contact friction when one
// side has none, and lets the halved product decide between two rough surfaces.
float MixFriction(float frictionA, float frictionB);

}  // namespace App
