#pragma once

#include <box2d/b2_math.h>

namespace App {

class BehaviourComponent;
class BufferedKeyboardInput;
class ButtonState;
class LevelRuntime;

// Moves `value` toward `target` by at most `step` without passing it; an
// equal or unordered pair leaves it as it is.
float Approach(const float& value, const float& target, const float& step);

// -1 for 'left', +1 for 'rght', 0 for neither. While both are down the one
// pressed later wins; two pressed in the same frame give +1.
int SteeringDirection(const ButtonState& left, const ButtonState& right);

// The keys and the rule that the two player characters share: '1' goes back
// to the project's start level, 'z' restarts the level, and a body that has
// fallen out through the bottom of the level restarts it, once per level.
// Every change fades out and in over 0.35 s through opaque black. A level
// without a project runtime (a test host) changes nothing.
class PlayerLevelKeys {
public:
    // Below this body height (pixels) the character has fallen out of the level.
    static constexpr float FallOutY = -24.0f;
    static constexpr float FadeSeconds = 0.35f;

    // Reads '1' and 'z' from the keyboard (none: neither pressed) and the
    // body's height, in this order, and asks for the level changes they call for.
    void Handle(LevelRuntime* level, BufferedKeyboardInput* keyboard, const b2Vec2& bodyPosition);

    bool IsRestartAsked() const { return m_restartAsked; }

private:
    bool m_restartAsked = false;
};

// A float parameter of a behaviour that reaches its body or its instance as
// a speed, a force or a distance, where a value that is not a number would
// make the pose not a number. Such a value throws
// TorvUtil::InvalidDataException naming the level file, the behaviour's
// object (`what`) and its instance, and the parameter.
float FiniteBodyParameter(const BehaviourComponent& behaviour, const char* what, const char* name,
                          float defaultValue = 0.0f);
// Throws the exception above for a value that breaks `requirement`
// ("it must be ...").
[[noreturn]] void RefuseBodyParameter(const BehaviourComponent& behaviour, const char* what, const char* name,
                                      float value, const char* requirement);

// The state of a key on the keyboard; a key that is never down without one.
const ButtonState& KeyState(BufferedKeyboardInput* keyboard, int key);

// Asks the level's project runtime to start the level again.
void RestartLevel(LevelRuntime* level);
// Asks the level's project runtime for the level its "startLevel" names.
void GotoStartLevel(LevelRuntime* level);

}  // namespace App
