#pragma once

#include "engine/renderer/IRenderNodeDelegate.h"
#include "game/components/InstanceComponent.h"
#include "game/components/Particle.h"
#include "game/components/ParticleDefList.h"
#include "game/components/ParticleVertex.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/MemObject.h"

#include <box2d/b2_collision.h>

#include <memory>
#include <vector>

namespace TorvRenderer {
class RenderNode;
}

namespace TorvUtil {
class TimeStep;
}

namespace App {

// A particle effect on an instance: a fixed pool of particles of the kinds
// named by the instance's "ParticleDefSettings" records, a steady stream at a
// configured rate and bursts on demand. Each update advances every live
// particle, writes one quad per particle into one vertex array and keeps the
// render node's box around them; one draw call shows them all, blended by
// alpha or added. Particles do not follow the instance once spawned. Activated
// after the instance's reset; an instance without a layer gets no node and is
// never drawn, and without an animation-set texture the quads are untextured.
class ParticleEffectComponent : public InstanceComponent,
                                public MemObject,
                                private InstanceEntityChangeListener,
                                private TorvRenderer::IRenderNodeDelegate {
public:
    // The most particles one pool may hold: every quad must be reachable
    // through the renderer's 16-bit quad index table.
    static constexpr int MaxPoolSize = 16384;
    // Type name of the behaviour records that define the particle kinds.
    static constexpr const char* DefinitionTypeName = "ParticleDefSettings";

    // Registers with the instance, queues the activation and adds the
    // per-frame update.
    ParticleEffectComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);
    ~ParticleEffectComponent() override;

    // Spawns up to `count` particles now (0: the explosion size) into free
    // slots: first each kind's explosion minimum, in list order, then kinds
    // picked by priority. Live particles are untouched; a burst larger than
    // the free slots is cut short. Writes every quad at once without ageing.
    void Explode(int count);

    bool IsActive() const { return m_active; }
    bool IsEmitting() const { return m_emitting; }
    bool IsAdditive() const { return m_additive; }
    int GetMaxParticles() const { return m_maxParticles; }
    int GetExplosionSize() const { return m_explosionSize; }
    float GetParticlesPerSecond() const { return m_particlesPerSecond; }
    // Seconds between stream particles; 0 without a stream rate.
    float GetEmissionInterval() const { return m_emissionInterval; }
    // Seconds of stream owed; a particle is due while it is above 0.
    float GetEmissionAccumulator() const { return m_emissionAccumulator; }
    const ParticleDefList& GetDefinitions() const { return m_definitions; }
    const std::vector<Particle>& GetParticles() const { return m_pool; }
    // Four a pool slot; the first 4 x GetQuadCount() are the quads drawn.
    const std::vector<ParticleVertex>& GetVertices() const { return m_vertices; }
    // Quads written by the last update or explosion.
    int GetQuadCount() const { return m_quadCount; }
    int GetLiveCount() const { return m_liveCount; }
    // The instance's bounds grown around the quads last written.
    b2AABB GetLiveBounds() const { return m_liveBounds; }
    TorvRenderer::RenderNode* GetRenderNode() const { return m_node.get(); }

private:
    // Reads the parameters and definitions; a parameter the effect cannot run
    // with throws TorvUtil::InvalidDataException naming it and the object.
    void OnActivate();
    void ReadParameters();
    void ReadDefinitions();
    void Update(const TorvUtil::TimeStep& step);
    bool IsStreaming() const { return m_emitting && m_particlesPerSecond > 0.0f; }
    // Spawns into a free slot whatever the stream owes it now.
    void SpawnDue(Particle& particle, const b2AABB& bounds, const b2Vec2& scale, const b2Rot& rotation);
    void SpawnBurst(int count, const b2AABB& bounds, const b2Vec2& scale, const b2Rot& rotation);
    // Advances one slot and counts its quad; false when the slot is free.
    bool UpdateSlot(Particle& particle, const b2AABB& bounds, float step);
    void BeginQuads(const b2AABB& bounds);
    void OnInstanceEntityChanged(int mask) override;
    void UpdateRenderNode();
    void Render(TorvRenderer::Renderer* renderer) override;

    std::unique_ptr<TorvRenderer::RenderNode> m_node;
    b2AABB m_liveBounds{{0.0f, 0.0f}, {0.0f, 0.0f}};
    int m_maxParticles = 0;
    int m_explosionSize = 0;
    bool m_emitting = true;
    float m_particlesPerSecond = 0.0f;
    float m_emissionInterval = 0.0f;
    float m_emissionAccumulator = 0.0f;
    bool m_additive = false;
    ParticleDefList m_definitions;
    std::vector<Particle> m_pool;
    int m_quadCount = 0;
    int m_liveCount = 0;
    std::vector<ParticleVertex> m_vertices;
    bool m_active = false;
};

}  // namespace App
