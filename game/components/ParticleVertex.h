#pragma once

namespace App {

// One corner of a particle quad as the effect hands it to OpenGL in
// interleaved client arrays: position in world units, texture coordinate,
// colour with channels 0..1.
struct ParticleVertex {
    float x = -9990.0f;
    float y = -9990.0f;
    float u = 0.0f;
    float v = 0.0f;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};
static_assert(sizeof(ParticleVertex) == 32, "the effect passes a stride of 32 bytes to OpenGL");

}  // namespace App
