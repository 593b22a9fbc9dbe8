/*
 * Simulates a pool of particles and draws them as one packed array of quads. Construction only
 * registers callbacks; the deferred activation reads the settings, sizes the pool and creates the
 * render node. From then on each update ages the slots, refills free ones from the stream and
 * refreshes the node, while a burst fills free slots and rewrites the quads with a zero step. Both
 * passes must start with BeginQuads, because the quad count is the write position during the pass
 * and the draw count for Render afterwards.
 */
#include "game/components/ParticleEffectComponent.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"
#include "game/components/ParticleDef.h"
#include "game/components/ParticleMath.h"
#include "game/components/ParticleParameters.h"
#include "game/model/AnimationSet.h"
#include "game/model/InstanceEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/LevelRuntime.h"

#include <GL/gl.h>

#include <cstddef>

namespace App {

namespace {

constexpr int VerticesPerQuad = 4;

static_assert(offsetof(ParticleVertex, u) == 8 && offsetof(ParticleVertex, r) == 16,
              "the array pointers take these offsets");

// The texture every quad is drawn with; 0 when the instance's set has none.
GLuint EffectTexture(const InstanceEntity* instance)
{
    const AnimationSet* set = instance->GetAnimationSet();
    if (set == nullptr || set->GetTextures().empty() || set->GetTextures().front() == nullptr) {
        return 0;
    }
    return set->GetTextures().front()->GetName();
}

}  // namespace

ParticleEffectComponent::ParticleEffectComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : InstanceComponent(levelRuntime, instance), InstanceEntityChangeListener(instance), m_definitions(levelRuntime)
{
    // Until the deferred call runs, the pool is empty, the rate is 0 and there is no node, so an
    // early Update or Explode has no effect on screen.
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, ActivatePriority);
    levelRuntime->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority,
                                   false);
}

ParticleEffectComponent::~ParticleEffectComponent() = default;

void ParticleEffectComponent::OnActivate()
{
    // The readers' errors name only the parameter, so the object's id is added here.
    try {
        ReadParameters();
        ReadDefinitions();
    } catch (const TorvUtil::InvalidDataException& error) {
        const SharedObjectData* data = GetInstance()->GetData();
        const std::string object = data != nullptr ? data->GetId().ToString() : "without record";
        throw TorvUtil::InvalidDataException("Particle effect of object " + object + ": " + error.what());
    }
    m_liveBounds = GetInstance()->GetBounds();
    // The old node is destroyed before its replacement is created, so the two never exist
    // together.
    m_node.reset();
    m_node = CreateLayerNode(m_liveBounds, this);
    m_active = true;
}

void ParticleEffectComponent::ReadParameters()
{
    const ParameterSet& parameters = GetInstance()->GetParameters();
    m_emitting = parameters.GetInt("emitting", 1) != 0;
    m_additive = parameters.GetInt("additive", 0) != 0;
    // The upper limit of 16384 slots needs 65536 vertices, exactly what 16-bit indices 0..65535
    // can reach.
    m_maxParticles = ReadIntParameter(parameters, "maxParticles", 200, 0, MaxPoolSize);
    // Read after the pool size, its default: without the parameter, a default burst fills every
    // free slot it can.
    m_explosionSize = parameters.GetInt("explosionSize", m_maxParticles);
    m_particlesPerSecond = ReadFiniteParameter(parameters, "particlesPerSecond", 6.0f);
    // A rate of 6 gives about 0.167 seconds. The interval of 0 goes with IsStreaming() being
    // false, so it is never used as the divisor in Update.
    m_emissionInterval = m_particlesPerSecond > 0.0f ? 1.0f / m_particlesPerSecond : 0.0f;
    m_pool.assign(static_cast<std::size_t>(m_maxParticles), Particle());
    m_quadCount = 0;
    m_liveCount = 0;
    m_vertices.assign(static_cast<std::size_t>(VerticesPerQuad * m_maxParticles), ParticleVertex());
}

// The records are those of the instance's object data: its own for an
// instance of the level file, its class's for one spawned at run time.
void ParticleEffectComponent::ReadDefinitions()
{
    const SharedObjectData* data = GetInstance()->GetData();
    // Without a record there are no kinds, so nothing can spawn.
    if (data == nullptr) {
        return;
    }
    for (const SharedBehaviourData* record : data->GetBehaviourData()) {
        if (record->GetTypeName() == DefinitionTypeName) {
            m_definitions.Add(record->GetParameters());
        }
    }
}

void ParticleEffectComponent::BeginQuads(const b2AABB& bounds)
{
    m_quadCount = 0;
    m_liveCount = 0;
    // Restarting from the instance's bounds lets the box shrink again as particles die.
    m_liveBounds = bounds;
}

bool ParticleEffectComponent::UpdateSlot(Particle& particle, const b2AABB& bounds, float step)
{
    // Each slot writes at most one quad, so the write position never passes
    // the slot's own four vertices.
    ParticleVertex* vertices = m_vertices.data() + VerticesPerQuad * m_quadCount;
    if (!particle.Update(bounds, m_liveBounds, step, vertices)) {
        return false;
    }
    // Only slots that yield a quad move the write position, which packs the quads: with slots 0
    // and 2 alive, they fill vertices 0..3 and 4..7. A particle still waiting for its start time
    // counts too, so Update keeps ageing it.
    ++m_quadCount;
    ++m_liveCount;
    return true;
}

void ParticleEffectComponent::Update(const TorvUtil::TimeStep& step)
{
    // A disabled instance freezes the effect: nothing ages, no stream time builds up and the last
    // quads stay in place.
    if (GetInstance()->IsDisabled()) {
        return;
    }
    const float delta = step.GetDelta();
    if (IsStreaming()) {
        m_emissionAccumulator += delta;
    } else {
        m_emissionAccumulator = 0.0f;
    }
    // Stopping here leaves no stale quads, because the pass that found no live particle also left
    // the quad count at 0.
    if (m_liveCount == 0 && !IsStreaming()) {
        return;
    }
    const InstanceEntity* instance = GetInstance();
    const b2AABB bounds = instance->GetBounds();
    const b2Vec2 scale = instance->GetScale();
    const b2Rot rotation = instance->GetRot();
    BeginQuads(bounds);
    // A slot freed by a particle that dies now can be refilled in this pass.
    for (Particle& particle : m_pool) {
        // UpdateSlot comes first in the condition so that every live particle ages, whether or not
        // the stream owes anything.
        if (!UpdateSlot(particle, bounds, delta) && IsStreaming() && m_emissionAccumulator > 0.0f) {
            SpawnDue(particle, bounds, scale, rotation);
        }
    }
    // The particles that found no slot (or no kind) are dropped; the stream
    // keeps its phase.
    if (IsStreaming() && m_emissionAccumulator > 0.0f) {
        // With an interval of 0.1 and 0.25 owed but no free slot, this gives 0.05 - 0.1 = -0.05,
        // the same value three spawns would have left.
        m_emissionAccumulator = Mod(m_emissionAccumulator, m_emissionInterval) - m_emissionInterval;
    }
    UpdateRenderNode();
}

// A new particle is advanced at once by the time it is owed, so particles due
// at different moments of one frame start at different ages and the stream
// stays even at any frame rate.
void ParticleEffectComponent::SpawnDue(Particle& particle, const b2AABB& bounds, const b2Vec2& scale,
                                       const b2Rot& rotation)
{
    ParticleDef* definition = m_definitions.Pick();
    if (definition == nullptr) {
        return;
    }
    particle.Spawn(definition, bounds, scale, rotation);
    // With an interval of 0.1 and 0.25 owed, successive free slots start at ages 0.25, 0.15 and
    // 0.05. The result is ignored: a particle whose life is shorter than its owed time dies at
    // once, yet still uses up its interval.
    UpdateSlot(particle, bounds, m_emissionAccumulator);
    m_emissionAccumulator -= m_emissionInterval;
}

void ParticleEffectComponent::Explode(int count)
{
    // A negative count spawns nothing, though the quads are still rewritten.
    if (count == 0) {
        count = m_explosionSize;
    }
    const InstanceEntity* instance = GetInstance();
    const b2AABB bounds = instance->GetBounds();
    SpawnBurst(count, bounds, instance->GetScale(), instance->GetRot());
    BeginQuads(bounds);
    // A zero step writes the new quads (and refreshes the others) without
    // ageing anything.
    for (Particle& particle : m_pool) {
        UpdateSlot(particle, bounds, 0.0f);
    }
    UpdateRenderNode();
}

// The slot cursor only moves forward, past live slots as well as filled ones.
void ParticleEffectComponent::SpawnBurst(int count, const b2AABB& bounds, const b2Vec2& scale,
                                         const b2Rot& rotation)
{
    std::size_t cursor = 0;
    for (int i = 0; i < m_definitions.GetCount() && count > 0 && cursor < m_pool.size(); ++i) {
        ParticleDef* definition = m_definitions.Get(i);
        // Earlier kinds have first claim: for a count of 5 and minimums of 3 and 4, the first kind
        // gets 3, the second 2, and none is left for random picks.
        for (int minimum = definition->GetExplosionMinimum(); minimum > 0 && count > 0 && cursor < m_pool.size();
             ++cursor) {
            if (!m_pool[cursor].IsAlive()) {
                m_pool[cursor].Spawn(definition, bounds, scale, rotation);
                --count;
                --minimum;
            }
        }
    }
    for (; count > 0 && cursor < m_pool.size(); ++cursor) {
        if (!m_pool[cursor].IsAlive()) {
            if (ParticleDef* definition = m_definitions.Pick()) {
                m_pool[cursor].Spawn(definition, bounds, scale, rotation);
                --count;
            }
        }
    }
}

void ParticleEffectComponent::OnInstanceEntityChanged(int mask)
{
    // Update also sets the depth, but it returns early while the effect is idle or disabled, so a
    // depth change is passed on here.
    if (mask & InstanceEntity::ChangedDepth) {
        UpdateRenderNode();
    }
}

void ParticleEffectComponent::UpdateRenderNode()
{
    // There is no node before activation or for an instance without a layer.
    if (m_node) {
        m_node->SetBounds(m_liveBounds);
        m_node->SetDepth(GetInstance()->GetDepth());
    }
}

void ParticleEffectComponent::Render(TorvRenderer::Renderer* renderer)
{
    const InstanceEntity* instance = GetInstance();
    if (!instance->IsVisible() || m_quadCount < 1) {
        return;
    }
    const GLuint texture = EffectTexture(instance);
    TorvRenderer::GLState state(*renderer);
    state.blend = true;
    state.colorArray = true;
    state.vertexArray = true;
    // Without a texture, both texturing and its coordinate array are switched off, leaving plain
    // vertex colours.
    state.texture2D.unit[0] = texture != 0;
    state.textureCoordArray.unit[0] = texture != 0;
    renderer->ApplyState(state);

    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4ub(255, 255, 255, 255);
    // Both modes weight the source by alpha; additive keeps the background whole. A source of 0.8
    // at alpha 0.5 over 0.6 gives 0.4 + 0.3 = 0.7 blended, or 0.4 + 0.6 = 1.0 added.
    glBlendFunc(GL_SRC_ALPHA, m_additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    const ParticleVertex* vertices = m_vertices.data();
    // The three pointers step through the same interleaved array, which must not be resized before
    // the draw call reads it.
    glVertexPointer(2, GL_FLOAT, sizeof(ParticleVertex), &vertices->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex), &vertices->u);
    glColorPointer(4, GL_FLOAT, sizeof(ParticleVertex), &vertices->r);
    renderer->DrawQuads(m_quadCount);
}

}  // namespace App
