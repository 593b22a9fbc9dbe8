#pragma once

#include "game/components/BehaviourComponent.h"

#include <string>

namespace TorvUtil {
class TimeStep;
}

namespace App {

class PersistentData;

// Makes a background instance drift slowly to the left across a band 1024
// pixels wide (drawn from x = 824 down to -200, then back) and bob up and
// down about its starting height. Its unwrapped x and its bob time are kept in
// the persistent dictionary under "<instance id>/tt" and "<instance id>/t", so
// the drift goes on where it was when the level restarts or another level
// with the same instance loads. Without a dictionary it starts afresh.
class BackgroundBehaviour : public BehaviourComponent {
public:
    // Queues the activation at the "activate-priority" parameter (default 0).
    BackgroundBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~BackgroundBehaviour() override;

    // The drawn x of an unwrapped x: in [-200, 824) for x >= -200, else in
    // (-200, 824] (-1224 gives 824).
    static float WrapX(float x);
    // The height above the centre line after `time` seconds: sin(time / 2 pi /
    // bobTime) x bobDistance; 0 when bobTime is 0, which does not bob. Finite
    // for finite arguments.
    static float BobOffset(float time, float bobTime, float bobDistance);

    // The dictionary key prefix: the instance's id in decimal; empty until activation.
    const std::string& GetKey() const { return m_key; }
    float GetSpeed() const { return m_speed; }
    float GetBobTime() const { return m_bobTime; }
    float GetBobDistance() const { return m_bobDistance; }
    float GetBaseY() const { return m_baseY; }
    // Seconds of bobbing so far.
    float GetTime() const { return m_time; }
    // The unwrapped horizontal position.
    float GetX() const { return m_x; }

private:
    // Reads the parameters, takes the centre line from the instance, resumes
    // from the dictionary and joins the level's updates.
    void OnActivate();
    // "speed", "bobTime" and "bobDist". A value that is not finite, or a bob
    // time too small to divide by, throws TorvUtil::InvalidDataException
    // naming the level file, the instance and the parameter.
    void ReadParameters();
    // The dictionary's value under the key and suffix; the default without a
    // dictionary, without the entry, or for a value that is not finite.
    float StoredFloat(const char* suffix, float defaultValue) const;
    // Drifts and bobs by the step's delta, stores both values, then moves the
    // instance.
    void Update(const TorvUtil::TimeStep& step);

    std::string m_key;
    PersistentData* m_store = nullptr;
    float m_speed = 0.0f;
    float m_bobTime = 0.0f;
    float m_bobDistance = 0.0f;
    float m_baseY = 0.0f;
    float m_time = 0.0f;
    float m_x = 0.0f;
};

}  // namespace App
