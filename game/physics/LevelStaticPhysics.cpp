/*
 * Turns the chain records of a binary reader into fixtures on a single static body. Each
 * constructor checks the signature first and then calls Build, which makes the body, registers the
 * contact handlers and reads the chains in turn. Solid chains leave nothing behind but their
 * fixtures, while each one-way segment also leaves an entry in m_edges. That map links loading to
 * simulation: the handlers look up a contact's own fixture in it to find the edge that decides.
 */
#include "game/physics/LevelStaticPhysics.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/core/Exceptions.h"
#include "game/model/LevelEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/physics/StaticChainBuilder.h"
#include "game/runtime/LevelRuntime.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cstdint>

namespace App {

namespace {

// These are the numbers stored in the level data; ReadChain refuses any other.
enum ChainKind : std::int32_t {
    kSolidChain = 1,
    kOneWayChain = 2,
};

// Vertices are read a piece at a time, so that a false count fails at the end
// of the data having taken no more memory than the data really held.
constexpr std::size_t kVertexPiece = 4096;

std::string LevelFileName(const LevelRuntime* runtime)
{
    const LevelEntity* level = runtime->GetLevelEntity();
    return level != nullptr ? level->GetFileName() : std::string();
}

// A whole pixel in metres, converted in double precision as the file's tools did.
float ToMetres(std::int32_t pixels, float metresPerPixel)
{
    // A double holds every 32-bit integer exactly, so rounding to float happens only at the end.
    // At 1/64 metre per pixel, 96 pixels give 1.5.
    return static_cast<float>(static_cast<double>(pixels) * static_cast<double>(metresPerPixel));
}

std::vector<b2Vec2> ReadVertices(TorvUtil::BinaryReader& reader, std::int32_t count, float metresPerPixel)
{
    std::vector<b2Vec2> vertices;
    // A count of 10000 reserves 4096 places, and the vector grows past that only as vertices are
    // really read.
    vertices.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), kVertexPiece));
    for (std::int32_t i = 0; i < count; ++i) {
        // Two statements fix the order x, then y; as arguments of one call the reads could run in
        // either order.
        const std::int32_t x = reader.ReadInt32();
        const std::int32_t y = reader.ReadInt32();
        vertices.emplace_back(ToMetres(x, metresPerPixel), ToMetres(y, metresPerPixel));
    }
    return vertices;
}

}  // namespace

LevelStaticPhysics::LevelStaticPhysics(LevelRuntime* runtime, TorvUtil::BinaryReader& reader)
    : m_runtime(runtime), m_fileName(LevelFileName(runtime))
{
    TorvUtil::CheckSignature(reader, TorvUtil::LevelStaticPhysicsSignature);
    // Runs after the signature check, so data with a wrong signature creates neither body nor
    // instance.
    Build(runtime->GetPhysicsWorld(), runtime->CreateInstance(), reader);
}

LevelStaticPhysics::LevelStaticPhysics(LevelPhysicsWorld* world, InstanceEntity* instance,
                                       TorvUtil::BinaryReader& reader, const std::string& fileName)
    : m_runtime(nullptr), m_fileName(fileName)
{
    TorvUtil::CheckSignature(reader, TorvUtil::LevelStaticPhysicsSignature);
    Build(world, instance, reader);
}

LevelStaticPhysics::~LevelStaticPhysics() = default;

void LevelStaticPhysics::Build(LevelPhysicsWorld* world, InstanceEntity* instance, TorvUtil::BinaryReader& reader)
{
    m_instance = instance;
    // The default definition is a static body at the origin, so vertices relative to the body are
    // also world positions.
    const b2BodyDef bodyDef;
    m_body = world->GetWorld()->CreateBody(&bodyDef);
    world->SetBodyInstance(m_body, m_instance);

    // The handlers capture this, so the object must stay at its address for as long as the world
    // can call them.
    world->AddBeginContactHandler(m_instance, [this](PhysicsContact* contact) { OnBeginContact(contact); });
    world->AddEndContactHandler(m_instance, [this](PhysicsContact* contact) { OnEndContact(contact); });
    world->AddPreSolveHandler(m_instance, [this](PhysicsContact* contact) { OnPreSolve(contact); });

    const std::int32_t chainCount = reader.ReadInt32();
    // Records follow one another without a gap: three integers, then two per vertex. ReadChain
    // must consume exactly its own record, or the next one starts at the wrong place.
    for (std::int32_t i = 0; i < chainCount; ++i) {
        ReadChain(reader, i, world->GetMetresPerPixel());
    }
}

void LevelStaticPhysics::ReadChain(TorvUtil::BinaryReader& reader, int index, float metresPerPixel)
{
    const std::int32_t kind = reader.ReadInt32();
    const bool loop = reader.ReadInt32() != 0;
    const std::int32_t count = reader.ReadInt32();
    const std::string source = DescribeChain(index);
    if (kind != kSolidChain && kind != kOneWayChain) {
        throw TorvUtil::NotSupportedException(source + ": unknown chain kind " + std::to_string(kind));
    }
    if (count < 0) {
        throw TorvUtil::InvalidDataException(source + ": negative vertex count " + std::to_string(count));
    }
    std::vector<b2Vec2> vertices = ReadVertices(reader, count, metresPerPixel);
    StaticChainBuilder builder(m_body);
    // The loop flag has no effect on a one-way chain: segments join only consecutive stored
    // vertices.
    if (kind == kOneWayChain) {
        AddOneWayChain(builder, WithoutRepeatedVertices(vertices, false), source);
    } else if (loop) {
        // A loop is stored with its first vertex repeated at the end.
        if (!vertices.empty()) {
            // A square stored as A B C D A becomes A B C D, and the builder adds the closing edge.
            vertices.pop_back();
        }
        builder.AddSolidChain(WithoutRepeatedVertices(vertices, true), true, source);
    } else {
        builder.AddSolidChain(WithoutRepeatedVertices(vertices, false), false, source);
    }
}

void LevelStaticPhysics::AddOneWayChain(StaticChainBuilder& builder, const std::vector<b2Vec2>& vertices,
                                        const std::string& source)
{
    // Written as j + 1 because size() - 1 would wrap round for an empty list; fewer than two
    // vertices give no slab.
    for (std::size_t j = 0; j + 1 < vertices.size(); ++j) {
        b2Fixture* slab = builder.AddOneWaySlab(vertices[j], vertices[j + 1], source);
        // With four vertices, the first of the three segments is joined only at its second end,
        // the middle one at both, the last only at its first.
        const bool joinedAtFirst = j > 0;
        const bool joinedAtSecond = j + 2 < vertices.size();
        m_edges.emplace(slab, OneWayEdge(slab, vertices[j], vertices[j + 1], joinedAtFirst, joinedAtSecond));
    }
}

void LevelStaticPhysics::OnBeginContact(PhysicsContact* contact)
{
    if (OneWayEdge* edge = FindEdge(contact)) {
        edge->OnBeginContact(contact);
    }
}

void LevelStaticPhysics::OnEndContact(PhysicsContact* contact)
{
    if (OneWayEdge* edge = FindEdge(contact)) {
        edge->OnEndContact(contact);
    }
}

void LevelStaticPhysics::OnPreSolve(PhysicsContact* contact)
{
    if (OneWayEdge* edge = FindEdge(contact)) {
        edge->OnPreSolve(contact);
    }
}

OneWayEdge* LevelStaticPhysics::FindEdge(PhysicsContact* contact)
{
    const auto found = m_edges.find(contact->GetFixture());
    // The pointer stays good because a std::map never moves its elements and nothing here erases
    // one.
    return found != m_edges.end() ? &found->second : nullptr;
}

std::string LevelStaticPhysics::DescribeChain(int index) const
{
    return "level file \"" + m_fileName + "\", static-physics chain " + std::to_string(index);
}

}  // namespace App
