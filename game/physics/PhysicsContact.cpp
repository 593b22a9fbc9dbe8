/*
 * Presents a Box2D contact from the point of view of either side. The two instances are fetched
 * once at construction, and the side flag then selects which fixture, body and instance count as
 * own. The world manifold is computed on demand and kept in the library's A-to-B form, so
 * switching sides needs no new computation.
 */
#include "game/physics/PhysicsContact.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

namespace App {

namespace {

InstanceEntity* InstanceOf(b2Fixture* fixture)
{
    return reinterpret_cast<InstanceEntity*>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

PhysicsContact::PhysicsContact(b2Contact* contact)
    : m_contact(contact),
      m_instanceA(InstanceOf(contact->GetFixtureA())),
      m_instanceB(InstanceOf(contact->GetFixtureB()))
{
    // Zeroed because the library fills in only the points a contact has: with one point, index 1
    // still reads (0, 0).
    m_worldManifold.normal.SetZero();
    m_worldManifold.points[0].SetZero();
    m_worldManifold.points[1].SetZero();
    m_worldManifold.separations[0] = 0.0f;
    m_worldManifold.separations[1] = 0.0f;
}

void PhysicsContact::SetOwnSideA(bool ownIsA)
{
    m_ownIsA = ownIsA;
}

InstanceEntity* PhysicsContact::GetInstance() const
{
    return m_ownIsA ? m_instanceA : m_instanceB;
}

InstanceEntity* PhysicsContact::GetOtherInstance() const
{
    return m_ownIsA ? m_instanceB : m_instanceA;
}

b2Fixture* PhysicsContact::GetFixture() const
{
    return m_ownIsA ? m_contact->GetFixtureA() : m_contact->GetFixtureB();
}

b2Fixture* PhysicsContact::GetOtherFixture() const
{
    return m_ownIsA ? m_contact->GetFixtureB() : m_contact->GetFixtureA();
}

b2Body* PhysicsContact::GetBody() const
{
    return GetFixture()->GetBody();
}

b2Body* PhysicsContact::GetOtherBody() const
{
    return GetOtherFixture()->GetBody();
}

int PhysicsContact::GetOtherChildIndex() const
{
    return m_ownIsA ? m_contact->GetChildIndexB() : m_contact->GetChildIndexA();
}

void PhysicsContact::SetEnabled(bool enabled)
{
    m_contact->SetEnabled(enabled);
}

bool PhysicsContact::IsEnabled() const
{
    return m_contact->IsEnabled();
}

void PhysicsContact::SetFriction(float friction)
{
    m_contact->SetFriction(friction);
}

void PhysicsContact::SetRestitution(float restitution)
{
    m_contact->SetRestitution(restitution);
}

b2Vec2 PhysicsContact::GetNormal() const
{
    // The library's normal runs from fixture A to fixture B. If it is (0, 1) and B is own, the
    // caller gets (0, -1).
    const b2Vec2 normal = GetWorldManifold().normal;
    return m_ownIsA ? normal : -normal;
}

int PhysicsContact::GetPointCount() const
{
    // Read from the local manifold, so asking for the count does not trigger the world
    // computation.
    return m_contact->GetManifold()->pointCount;
}

b2Vec2 PhysicsContact::GetPoint(int i) const
{
    // Taken as unsigned, so that negative indices fall outside too.
    if (static_cast<unsigned>(i) >= 2u) {
        return b2Vec2(0.0f, 0.0f);
    }
    return GetWorldManifold().points[i];
}

const b2WorldManifold& PhysicsContact::GetWorldManifold() const
{
    // The result is kept for this object's lifetime, so later calls, from either side, see the
    // same points and normal.
    if (!m_manifoldComputed) {
        m_contact->GetWorldManifold(&m_worldManifold);
        m_manifoldComputed = true;
    }
    return m_worldManifold;
}

}  // namespace App
