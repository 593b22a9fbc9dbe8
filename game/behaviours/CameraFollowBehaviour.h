#pragma once

#include "game/components/BehaviourComponent.h"

#include <box2d/b2_math.h>

#include <vector>

namespace TorvUtil {
class TimeStep;
}

namespace App {

// Keeps its camera instance on the player: every frame, after the physics
// world has moved the bodies, the camera moves to the player's position as
// far as the level lets it, so that the view never reaches past the level's
// edges. The player is the shown instance among those that carry the bird's
// or the egg's behaviour; while none is shown (the egg has hatched, or
// broken) the camera stays where it is. An instance without a camera
// component is never moved.
class CameraFollowBehaviour : public BehaviourComponent {
public:
    // After the physics world (1000): the frame is drawn with the camera on
    // where the player has just been moved to.
    static constexpr int UpdatePriority = 1100;

    // Queues the activation at the "activate-priority" parameter (default 0),
    // after the components' own.
    CameraFollowBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~CameraFollowBehaviour() override;

    // The camera position that shows `target` as near the middle of a view
    // of half extent `halfView` as a level of `levelSize` allows. Per axis: a
    // level at least as large as the view keeps the view inside it; a level
    // narrower than the view is centred in it, and one lower than the view
    // stands on the view's bottom edge, with what lies above it shown over it.
    static b2Vec2 Place(const b2Vec2& target, const b2Vec2& halfView, const b2Vec2& levelSize);

private:
    // Finds the player characters and places the camera on the player at once.
    void OnActivate();
    void Update(const TorvUtil::TimeStep& step);
    void Follow();
    const InstanceEntity* FindPlayer() const;

    std::vector<const InstanceEntity*> m_players;
};

}  // namespace App
