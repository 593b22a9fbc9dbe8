#pragma once

#include "game/components/BehaviourComponent.h"

namespace App {

// The level-name sign: once, when it activates, writes the current level's
// "prettyName" into its instance's text and widens the plate instance named by
// its "background" parameter to span the text plus 6 pixels on either side.
// Later changes of the text do not resize the plate. An instance without a
// text component is left alone, and so is the plate then.
class LevelNameBehaviour : public BehaviourComponent {
public:
    // Space left between the text and each side of the plate, pixels.
    static constexpr float PlateMargin = 6.0f;

    // Queues the activation at the "activate-priority" parameter (default 0),
    // after the text component's own.
    LevelNameBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~LevelNameBehaviour() override;

private:
    void OnActivate();
};

}  // namespace App
