#pragma once

#include <box2d/b2_math.h>

#include <map>

class b2Body;
class b2Fixture;

namespace App {

class PhysicsContact;

// (b.y - p.y)(a.x - p.x) - (a.y - p.y)(b.x - p.x): negative when p lies to the
// right of the direction from a to b, that is below the line when a is left of b.
float EdgeSide(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p);

// One segment of a one-way platform: the slab fixture under the segment, and
// the bodies that touch it. A body that first meets the segment from below, or
// with any point under its line, passes through until it no longer touches
// it; one that comes from above is held while it falls, rests or moves along
// the segment, and passes in every step in which it moves away from the
// segment, along the segment's own upward normal, or meets the slab side-on.
class OneWayEdge {
public:
    // What the edge knows of one body touching it.
    struct Body {
        // Begin-contact events minus end-contact events with the body's fixtures.
        int contactCount = 0;
        bool collides = true;
    };

    // p1 and p2 in metres, relative to the static body; stored left end first.
    // An end that another segment of the same chain continues from is joined.
    OneWayEdge(b2Fixture* fixture, const b2Vec2& p1, const b2Vec2& p2, bool joinedAtP1 = false,
               bool joinedAtP2 = false);

    b2Fixture* GetFixture() const { return m_fixture; }
    // The left end.
    b2Vec2 GetP1() const { return m_p1; }
    b2Vec2 GetP2() const { return m_p2; }
    // Null while the body does not touch the edge.
    const Body* FindBody(b2Body* body) const;

    // Each takes a contact whose own fixture is this edge's.
    void OnBeginContact(PhysicsContact* contact);
    // The body is forgotten when its last contact ends; when it touches
    // again it starts afresh.
    void OnEndContact(PhysicsContact* contact);
    // Decides, for this step, whether the contact holds the body. A contact
    // that another handler disabled stays disabled.
    void OnPreSolve(PhysicsContact* contact);

private:
    // Whether a contact point of the touching body lies under the segment's
    // line. Points past a joined end do not count: there the body meets the
    // slab's end face, which lies under the next segment, and a body moving
    // along the chain onto this segment touches it there with points just
    // under this segment's line, within the shapes' skins.
    bool HasPointBelow(PhysicsContact* contact) const;
    // How fast the touching body moves away from the segment along its
    // upward normal: the slowest of its contact points, whose speed, not
    // that of its centre, says whether it leaves the surface (a box tipping
    // over its corner lifts its centre while the corner stays down; a wheel's
    // centre runs along a slope while its rim turns). Without points, its centre's.
    float LeavingSpeed(PhysicsContact* contact) const;

    b2Fixture* m_fixture;
    b2Vec2 m_p1;
    b2Vec2 m_p2;
    // The segment's unit normal, pointing up.
    b2Vec2 m_normal;
    bool m_joinedLeft;
    bool m_joinedRight;
    std::map<b2Body*, Body> m_bodies;
};

}  // namespace App
