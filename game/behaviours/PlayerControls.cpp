/*
 * Turns key states, a body's height and behaviour parameters into steering values and level
 * changes for a player character. Handle drives the level part: it looks keys up through KeyState,
 * then calls GotoStartLevel or RestartLevel, which pass the change on to the project runtime.
 * FiniteBodyParameter hands a non-finite value to RefuseBodyParameter, which throws, so callers
 * only get finite numbers back.
 */
#include "game/behaviours/PlayerControls.h"

#include "engine/core/Colour.h"
#include "engine/core/Exceptions.h"
#include "engine/core/FloatMath.h"
#include "game/components/BehaviourComponent.h"
#include "game/input/BufferedKeyboardInput.h"
#include "game/input/ButtonState.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/ParameterSet.h"
#include "game/model/ProjectEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"

#include <cmath>
#include <sstream>

namespace App {

namespace {

const TorvUtil::Colour<float> FadeColour{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

float Approach(const float& value, const float& target, const float& step)
{
    if (value < target) {
        return TorvUtil::Min(target, value + step);
    }
    if (value > target) {
        return TorvUtil::Max(target, value - step);
    }
    return value;
}

int SteeringDirection(const ButtonState& left, const ButtonState& right)
{
    // With left held for 12 frames and right for 3, 12 >= 3 yields 1, because right is the newer
    // press.
    if (left.IsDown() && right.IsDown()) {
        // The key held longer was pressed earlier.
        return left.GetHeldFrames() >= right.GetHeldFrames() ? 1 : -1;
    }
    if (left.IsDown()) {
        return -1;
    }
    return right.IsDown() ? 1 : 0;
}

void PlayerLevelKeys::Handle(LevelRuntime* level, BufferedKeyboardInput* keyboard, const b2Vec2& bodyPosition)
{
    if (KeyState(keyboard, '1').WasPressed()) {
        GotoStartLevel(level);
    }
    if (KeyState(keyboard, 'z').WasPressed()) {
        RestartLevel(level);
    }
    // The body can stay below the limit in later calls, and the flag keeps those from asking
    // again. Nothing here clears it, so only a new object can react to another fall.
    if (bodyPosition.y <= FallOutY && !m_restartAsked) {
        m_restartAsked = true;
        RestartLevel(level);
    }
}

float FiniteBodyParameter(const BehaviourComponent& behaviour, const char* what, const char* name,
                          float defaultValue)
{
    const float value = behaviour.GetParameters().GetFloat(name, defaultValue);
    if (!std::isfinite(value)) {
        RefuseBodyParameter(behaviour, what, name, value, "a finite number");
    }
    return value;
}

void RefuseBodyParameter(const BehaviourComponent& behaviour, const char* what, const char* name, float value,
                         const char* requirement)
{
    const LevelEntity* level = behaviour.GetLevelRuntime()->GetLevelEntity();
    std::ostringstream text;
    text << "level file \"" << (level != nullptr ? level->GetFileName() : "") << "\", " << what << " of instance "
         << behaviour.GetInstance()->GetId().GetValue() << ": parameter \"" << name << "\" is " << value
         << "; it must be " << requirement;
    throw TorvUtil::InvalidDataException(text.str());
}

const ButtonState& KeyState(BufferedKeyboardInput* keyboard, int key)
{
    // The function returns a reference, so the fallback must outlive the call; one static object
    // serves every caller without a keyboard.
    static const ButtonState up;
    return keyboard != nullptr ? keyboard->GetKey(key) : up;
}

void RestartLevel(LevelRuntime* level)
{
    ProjectRuntime* project = level->GetProjectRuntime();
    if (project != nullptr) {
        project->GotoLevel(level->GetLevelEntity(), false, PlayerLevelKeys::FadeSeconds,
                           PlayerLevelKeys::FadeSeconds, FadeColour);
    }
}

void GotoStartLevel(LevelRuntime* level)
{
    ProjectRuntime* project = level->GetProjectRuntime();
    if (project != nullptr) {
        const EntityId start = project->GetProjectEntity()->GetParameters().GetEntityId("startLevel");
        project->GotoLevel(start, false, PlayerLevelKeys::FadeSeconds, PlayerLevelKeys::FadeSeconds, FadeColour);
    }
}

}  // namespace App
