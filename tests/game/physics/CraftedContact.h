#pragma once

// A real contact between a static slab and a dynamic box, both bodies at the
// origin, whose manifold a test writes by hand: the points and the normal it
// wants a contact handler to see.

#include "PhysicsTestScene.h"
#include "game/physics/PhysicsContact.h"

#include <box2d/box2d.h>

#include <vector>

namespace PhysicsTest {

class CraftedContact {
public:
    // The slab spans x from -1 to 1 under y = 0; the box overlaps it.
    CraftedContact();

    // Writes a face manifold with the normal as the slab sees it (pointing
    // from the slab to the box) and the points in world metres; the contact is
    // enabled again, as the library does before every step.
    void Set(const b2Vec2& normalFromSlab, const std::vector<b2Vec2>& points);

    // The contact seen from the slab's side, or from the box's.
    App::PhysicsContact FromSlab() const;
    App::PhysicsContact FromBox() const;

    PhysicsScene scene;
    App::InstanceEntity* slabInstance;
    App::InstanceEntity* boxInstance;
    b2Body* slab;
    b2Body* box;
    b2Contact* contact = nullptr;
    bool slabIsA = false;
};

}  // namespace PhysicsTest
