#pragma once

#include "game/model/Animation.h"
#include "game/model/MemObject.h"

namespace TorvUtil {
class TimeStep;
}

namespace App {

// One user's playback of an animation: its own looping clock. Several
// instances of one animation play independently. Owned by the level runtime.
class AnimationInstance : public MemObject {
public:
    // Starts at time 0. A null animation throws ArgumentNullException.
    explicit AnimationInstance(Animation* animation);

    // Advances the clock by the step's delta, looping by subtracting the
    // length once; true when the time changed by more than 100 ULPs.
    bool Update(const TorvUtil::TimeStep& step);

    Animation* GetAnimation() const { return m_animation; }
    // Seconds into the animation.
    float GetTime() const { return m_time; }

    // The eight texture coordinates of the current frame.
    const float* GetTexCoords() const;
    // The current frame's texture (0 when it has none) and its eight texture
    // coordinates.
    Animation::FrameView GetFrame() const;

    // Makes the current frame the source of the next draw: its texture
    // coordinates as the texture-coordinate array, and its texture bound to
    // GL_TEXTURE_2D (0 when the frame has none).
    void BindFrame() const;

private:
    Animation* m_animation;
    float m_length;
    float m_time = 0.0f;
};

}  // namespace App
