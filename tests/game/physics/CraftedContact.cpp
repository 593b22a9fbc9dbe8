#include "CraftedContact.h"

#include "game/physics/LevelPhysicsWorld.h"

#include <stdexcept>

namespace PhysicsTest {

namespace {

b2PolygonShape OffsetBox(float halfWidth, float halfHeight, const b2Vec2& centre)
{
    b2PolygonShape shape;
    shape.SetAsBox(halfWidth, halfHeight, centre, 0.0f);
    return shape;
}

}  // namespace

CraftedContact::CraftedContact()
    : slabInstance(scene.AddInstance()),
      boxInstance(scene.AddInstance()),
      slab(scene.AddBody(b2_staticBody, b2Vec2(0.0f, 0.0f), OffsetBox(1.0f, 0.0625f, b2Vec2(0.0f, -0.0625f)),
                         slabInstance)),
      box(scene.AddBody(b2_dynamicBody, b2Vec2(0.0f, 0.0f), OffsetBox(0.25f, 0.25f, b2Vec2(0.0f, 0.2f)), boxInstance))
{
    // A step of no time finds and updates the contact and moves nothing.
    scene.GetWorld()->Step(0.0f, 1, 1);
    contact = scene.GetWorld()->GetContactList();
    if (contact == nullptr || !contact->IsTouching()) {
        throw std::logic_error("the slab and the box do not touch");
    }
    slabIsA = contact->GetFixtureA()->GetBody() == slab;
}

void CraftedContact::Set(const b2Vec2& normalFromSlab, const std::vector<b2Vec2>& points)
{
    b2Manifold* manifold = contact->GetManifold();
    manifold->type = b2Manifold::e_faceA;
    // The library's normal points from A to B.
    manifold->localNormal = slabIsA ? normalFromSlab : -normalFromSlab;
    manifold->pointCount = static_cast<int32>(points.size());
    manifold->localPoint = points.empty() ? b2Vec2(0.0f, 0.0f) : points[0];
    // With both bodies at the origin and equal skins the library reports a
    // point halfway between the box's point and its projection on the
    // reference plane; so the box's point is placed as far beyond the wanted
    // point as the wanted point lies off the plane.
    const b2Vec2 normal = manifold->localNormal;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float offPlane = b2Dot(points[i] - manifold->localPoint, normal);
        manifold->points[i].localPoint = points[i] + offPlane * normal;
    }
    contact->SetEnabled(true);
}

App::PhysicsContact CraftedContact::FromSlab() const
{
    App::PhysicsContact view(contact);
    view.SetOwnSideA(slabIsA);
    return view;
}

App::PhysicsContact CraftedContact::FromBox() const
{
    App::PhysicsContact view(contact);
    view.SetOwnSideA(!slabIsA);
    return view;
}

}  // namespace PhysicsTest
