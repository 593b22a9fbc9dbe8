#include "game/physics/OneWayEdge.h"

#include "game/physics/PhysicsContact.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace App {

namespace {

// Below this the normal is taken as horizontal: the body meets the slab's side.
constexpr float kSideNormalY = 0.01f;

// Speed (m/s) away from the segment above which a body is let through: what
// the level's gravity, 500 pixels per second squared at 64 pixels a metre,
// takes off in one step of 1/60 s. A body passed while it rises faster than
// that is still rising when the step ends, so it does not sink into the slab
// in a step in which the slab does not hold it; one that rises slower, as
// the solver's remainder and a walker's change of speed on a slope leave it,
// would be falling into the slab again before the step is out.
constexpr float kPassSpeed = 500.0f / 64.0f / 60.0f;

// Unit normal of the segment from p1 to p2 (p1 the left end), pointing up.
b2Vec2 UpwardNormal(const b2Vec2& p1, const b2Vec2& p2)
{
    b2Vec2 normal(p1.y - p2.y, p2.x - p1.x);
    normal.Normalize();
    return normal;
}

}  // namespace

// With a = (0, 0), b = (2, 0) and p = (1, -1) this gives 1 * -1 - 1 * 1 = -2: p is below.
float EdgeSide(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p)
{
    return (b.y - p.y) * (a.x - p.x) - (a.y - p.y) * (b.x - p.x);
}

OneWayEdge::OneWayEdge(b2Fixture* fixture, const b2Vec2& p1, const b2Vec2& p2, bool joinedAtP1, bool joinedAtP2)
    : m_fixture(fixture), m_p1(p1), m_p2(p2), m_joinedLeft(joinedAtP1), m_joinedRight(joinedAtP2)
{
    if (m_p2.x < m_p1.x) {
        std::swap(m_p1, m_p2);
        std::swap(m_joinedLeft, m_joinedRight);
    }
    m_normal = UpwardNormal(m_p1, m_p2);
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
        passes = std::fabs(normalY) < kSideNormalY || LeavingSpeed(contact) > kPassSpeed;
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
        const b2Vec2 point = contact->GetPoint(i);
        const bool pastJoin = (m_joinedLeft && point.x < a.x) || (m_joinedRight && point.x > b.x);
        if (!pastJoin && EdgeSide(a, b, point) < 0.0f) {
            return true;
        }
    }
    return false;
}

float OneWayEdge::LeavingSpeed(PhysicsContact* contact) const
{
    const b2Body* body = contact->GetOtherBody();
    const int count = contact->GetPointCount();
    if (count == 0) {
        return b2Dot(m_normal, body->GetLinearVelocity());
    }
    float slowest = b2Dot(m_normal, body->GetLinearVelocityFromWorldPoint(contact->GetPoint(0)));
    for (int i = 1; i < count; ++i) {
        slowest = std::min(slowest, b2Dot(m_normal, body->GetLinearVelocityFromWorldPoint(contact->GetPoint(i))));
    }
    return slowest;
}

}  // namespace App
