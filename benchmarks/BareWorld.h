#pragma once

#include <box2d/box2d.h>

// A body of one world made again in another, with every fixture and the
// same mass, pose, velocity and flags: the bare world the level benchmarks
// compare the game's own step with.
inline b2Body* CopyBody(const b2Body& body, b2World& copy)
{
    b2BodyDef def;
    def.type = body.GetType();
    def.position = body.GetPosition();
    def.angle = body.GetAngle();
    def.linearVelocity = body.GetLinearVelocity();
    def.angularVelocity = body.GetAngularVelocity();
    def.linearDamping = body.GetLinearDamping();
    def.angularDamping = body.GetAngularDamping();
    def.allowSleep = body.IsSleepingAllowed();
    def.awake = body.IsAwake();
    def.fixedRotation = body.IsFixedRotation();
    def.bullet = body.IsBullet();
    def.enabled = body.IsEnabled();
    def.gravityScale = body.GetGravityScale();
    b2Body* made = copy.CreateBody(&def);
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2FixtureDef fixtureDef;
        fixtureDef.shape = fixture->GetShape();
        fixtureDef.friction = fixture->GetFriction();
        fixtureDef.restitution = fixture->GetRestitution();
        fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
        fixtureDef.density = fixture->GetDensity();
        fixtureDef.isSensor = fixture->IsSensor();
        fixtureDef.filter = fixture->GetFilterData();
        made->CreateFixture(&fixtureDef);
    }
    if (body.GetType() == b2_dynamicBody) {
        b2MassData mass;
        body.GetMassData(&mass);
        made->SetMassData(&mass);
    }
    return made;
}
