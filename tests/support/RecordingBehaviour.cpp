/*
 * Builds test behaviours whose activation can be followed from outside. The constructor hands the
 * activation to the level as a deferred call, which stores the state, appends to the log and
 * finally runs the hook. The log is passed by reference from factory to behaviour, so the caller's
 * vector must outlive both.
 */
#include "support/RecordingBehaviour.h"

#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"

namespace TestSupport {

namespace {

class RecordingFactory : public App::BehaviourComponentFactory {
public:
    RecordingFactory(std::vector<std::string>& log, const RecordingBehaviour::Hook& onActivate)
        : m_log(log), m_onActivate(onActivate)
    {
    }

    App::BehaviourComponent* Create(App::LevelRuntime* level, App::InstanceEntity* instance,
                                    App::SharedBehaviourData* data) override
    {
        return new RecordingBehaviour(level, instance, data, m_log, m_onActivate);
    }

private:
    std::vector<std::string>& m_log;
    // A copy, unlike the log, because the hook passed in may be a temporary such as the default
    // argument.
    RecordingBehaviour::Hook m_onActivate;
};

class NullFactory : public App::BehaviourComponentFactory {
public:
    App::BehaviourComponent* Create(App::LevelRuntime*, App::InstanceEntity*, App::SharedBehaviourData*) override
    {
        return nullptr;
    }
};

}  // namespace

RecordingBehaviour::RecordingBehaviour(App::LevelRuntime* level, App::InstanceEntity* instance,
                                       App::SharedBehaviourData* data, std::vector<std::string>& log,
                                       const Hook& onActivate)
    : BehaviourComponent(level, instance, data), m_log(log), m_onActivate(onActivate)
{
    // The call captures this, so the behaviour must still exist when the level runs it.
    level->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

std::string RecordingBehaviour::GetName() const
{
    return GetParameters().GetString("name", "");
}

void RecordingBehaviour::OnActivate()
{
    m_active = true;
    m_positionAtActivation = GetInstance()->GetPosition();
    m_log.push_back("activate " + GetName());
    // Calling an empty std::function throws, hence the test. Coming last, the hook already finds
    // the flag, position and log entry in place.
    if (m_onActivate) {
        m_onActivate(*this);
    }
}

std::unique_ptr<App::BehaviourComponentFactory> MakeRecordingFactory(std::vector<std::string>& log,
                                                                    const RecordingBehaviour::Hook& onActivate)
{
    return std::make_unique<RecordingFactory>(log, onActivate);
}

std::unique_ptr<App::BehaviourComponentFactory> MakeNullFactory()
{
    return std::make_unique<NullFactory>();
}

}  // namespace TestSupport
