#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

class b2Body;
class b2Contact;
class b2Fixture;

namespace App {

class InstanceEntity;

// One physics contact seen from one of its two sides: "own" is the side whose
// handler is called, "other" the thing it touches, and the normal points from
// own to other. Built on the stack for one contact callback and handed to the
// handlers of both sides in turn; handlers must not keep it.
class PhysicsContact {
public:
    // Own side is fixture A. The instances are read from the bodies' user
    // data; a body without one gives null.
    explicit PhysicsContact(b2Contact* contact);

    // true: fixture A is own; false: fixture B is. A world manifold already
    // computed stays valid.
    void SetOwnSideA(bool ownIsA);

    InstanceEntity* GetInstance() const;
    // Null for a body without instance.
    InstanceEntity* GetOtherInstance() const;
    b2Fixture* GetFixture() const;
    b2Fixture* GetOtherFixture() const;
    b2Body* GetBody() const;
    b2Body* GetOtherBody() const;
    // The index of the other side's edge within its chain shape (0 otherwise).
    int GetOtherChildIndex() const;

    // The contact's enabled flag; the physics library sets it again before
    // every step, so clearing it lasts one step.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // Both last for the rest of the contact's life unless set again.
    void SetFriction(float friction);
    void SetRestitution(float restitution);

    // The world-manifold normal, pointing from own to other; (0, 0) when the
    // contact has no points (end of contact).
    b2Vec2 GetNormal() const;
    // 0 to 2.
    int GetPointCount() const;
    // World point i in metres for i of 0 or 1; (0, 0) for any other i and for
    // a point the contact does not have.
    b2Vec2 GetPoint(int i) const;

private:
    // Asks the library for the world manifold on first use only.
    const b2WorldManifold& GetWorldManifold() const;

    bool m_ownIsA = true;
    b2Contact* m_contact;
    mutable bool m_manifoldComputed = false;
    // The library writes nothing into it for a contact without points, and
    // its own constructor leaves it undefined.
    mutable b2WorldManifold m_worldManifold;
    InstanceEntity* m_instanceA;
    InstanceEntity* m_instanceB;
};

}  // namespace App
