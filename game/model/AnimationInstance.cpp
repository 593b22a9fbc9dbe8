#include "game/model/AnimationInstance.h"

#include "engine/core/Exceptions.h"
#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/model/Animation.h"

#include <GL/gl.h>

namespace App {

namespace {

// Used in the initializer list, so a null is refused before GetLength is called on it.
Animation* Required(Animation* animation)
{
    if (!animation) {
        throw TorvUtil::ArgumentNullException();
    }
    return animation;
}

}  // namespace

AnimationInstance::AnimationInstance(Animation* animation)
    : m_animation(Required(animation)), m_length(animation->GetLength())
{
}

bool AnimationInstance::Update(const TorvUtil::TimeStep& step)
{
    float time = 0.0f;
    if (m_length > 0.0f) {
        time = m_time + step.GetDelta();
        // One subtraction only: a step longer than the animation leaves the
        // time past the end, where the last frame shows.
        if (time >= m_length) {
            time -= m_length;
        }
    }
    // A still computes 0 against a clock that never left 0, so it reports no change.
    if (TorvUtil::AlmostEqual(time, m_time, 100)) {
        return false;
    }
    m_time = time;
    return true;
}

const float* AnimationInstance::GetTexCoords() const
{
    return m_animation->GetFrame(m_time).second;
}

Animation::FrameView AnimationInstance::GetFrame() const
{
    return m_animation->GetFrame(m_time);
}

void AnimationInstance::BindFrame() const
{
    const Animation::FrameView frame = GetFrame();
    glTexCoordPointer(2, GL_FLOAT, 0, frame.second);
    glBindTexture(GL_TEXTURE_2D, frame.first);
}

}  // namespace App
