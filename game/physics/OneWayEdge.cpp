/*
 * Decides, before the solver handles a contact, whether one platform segment holds the body
 * touching it. Begin and end events keep a count per body, and that entry lives from first touch
 * to last. Pre-solve reads the entry and may clear its `collides` flag, which stays cleared until
 * the entry is erased.
 */
#include "game/physics/OneWayEdge.h"

#include "game/physics/PhysicsContact.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <utility>

namespace App {

namespace {

// Below this the normal is taken as horizontal: the body meets the slab's side.
constexpr float kSideNormalY = 0.01f;

}  // namespace

// With a = (0, 0), b = (2, 0) and p = (1, -1) this gives 1 * -1 - 1 * 1 = -2: p is below.
float EdgeSide(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p)
{
    return (b.y - p.y) * (a.x - p.x) - (a.y - p.y) * (b.x - p.x);
}

OneWayEdge::OneWayEdge(b2Fixture* fixture, const b2Vec2& p1, const b2Vec2& p2) : m_fixture(fixture), m_p1(p1), m_p2(p2)
{
    // HasPointBelow relies on this order; with the ends reversed its sign test would take points
    // above for points below.
    if (m_p2.x < m_p1.x) {
        std::swap(m_p1, m_p2);
    }
}

const OneWayEdge::Body* OneWayEdge::FindBody(b2Body* body) const
{
    const auto found = m_bodies.find(body);
    return found != m_bodies.end() ? &found->second : nullptr;
}

void OneWayEdge::OnBeginContact(PhysicsContact* contact)
{
    // A first touch creates the entry with a count of 0 and `collides` true, then raises the count
    // to 1.
    ++m_bodies[contact->GetOtherBody()].contactCount;
}

void OneWayEdge::OnEndContact(PhysicsContact* contact)
{
    const auto found = m_bodies.find(contact->GetOtherBody());
    if (found == m_bodies.end()) {
        return;
    }
    if (--found->second.contactCount < 1) {
        m_bodies.erase(found);
    }
}

void OneWayEdge::OnPreSolve(PhysicsContact* contact)
{
    const auto found = m_bodies.find(contact->GetOtherBody());
    if (found == m_bodies.end()) {
        return;
    }
    Body& body = found->second;
    if (body.collides && HasPointBelow(contact)) {
        body.collides = false;
    }
    bool passes = false;
    if (body.collides) {
        const float normalY = contact->GetNormal().y;
        const b2Vec2 velocity = contact->GetOtherBody()->GetLinearVelocity();
        // Unlike `collides`, this is worked out afresh on each call, so a body that stops rising
        // can be held again.
        passes = std::fabs(normalY) < kSideNormalY || velocity.y > 0.0f;
    }
    if (contact->IsEnabled()) {
        contact->SetEnabled(body.collides && !passes);
    }
}

bool OneWayEdge::HasPointBelow(PhysicsContact* contact) const
{
    const b2Vec2 origin = contact->GetBody()->GetPosition();
    const b2Vec2 a = origin + m_p1;
    const b2Vec2 b = origin + m_p2;
    const int count = contact->GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (EdgeSide(a, b, contact->GetPoint(i)) < 0.0f) {
            return true;
        }
    }
    return false;
}

}  // namespace App
