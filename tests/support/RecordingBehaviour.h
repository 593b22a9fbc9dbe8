#pragma once

#include "game/components/BehaviourComponent.h"
#include "game/components/BehaviourComponentFactory.h"

#include <box2d/b2_math.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// A behaviour that writes "activate <name>" into a log when it activates, at
// the priority of its "activate-priority" parameter (default 0), as the
// game's behaviours do; <name> is its "name" parameter. It keeps the
// instance's position as it was at that moment.
class RecordingBehaviour : public App::BehaviourComponent {
public:
    using Hook = std::function<void(RecordingBehaviour&)>;

    RecordingBehaviour(App::LevelRuntime* level, App::InstanceEntity* instance, App::SharedBehaviourData* data,
                       std::vector<std::string>& log, const Hook& onActivate);

    bool IsActive() const { return m_active; }
    b2Vec2 GetPositionAtActivation() const { return m_positionAtActivation; }
    std::string GetName() const;

private:
    void OnActivate();

    std::vector<std::string>& m_log;
    Hook m_onActivate;
    bool m_active = false;
    b2Vec2 m_positionAtActivation{0.0f, 0.0f};
};

// Makes recording behaviours that share the log; each runs the hook, when
// given, after logging its activation.
std::unique_ptr<App::BehaviourComponentFactory> MakeRecordingFactory(std::vector<std::string>& log,
                                                                    const RecordingBehaviour::Hook& onActivate = {});

// A factory that makes nothing.
std::unique_ptr<App::BehaviourComponentFactory> MakeNullFactory();

}  // namespace TestSupport
