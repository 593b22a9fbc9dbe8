/*
 * Stores an effect's definitions and picks among them by laying their priorities end to end on a
 * line, where one random point selects the stretch it falls in.
 */
#include "game/components/ParticleDefList.h"

#include "game/components/ParticleDef.h"
#include "game/components/ParticleParameters.h"
#include "game/components/ParticleRandom.h"
#include "game/runtime/LevelRuntime.h"

#include <cmath>

namespace App {

ParticleDefList::ParticleDefList(LevelRuntime* levelRuntime) : m_levelRuntime(levelRuntime) {}

// Defined here, where ParticleDef is a complete type, as the owning pointers need for deletion.
ParticleDefList::~ParticleDefList() = default;

ParticleDef* ParticleDefList::Add(const ParameterSet& parameters)
{
    m_definitions.push_back(std::make_unique<ParticleDef>(m_levelRuntime, parameters));
    RebuildPriorities();
    // A pick over an infinite total would draw for ever.
    if (!std::isfinite(m_totalPriority)) {
        m_definitions.pop_back();
        RebuildPriorities();
        ThrowInvalidParticleParameter("spawnPriority", "makes the sum of the priorities too large for a float");
    }
    return m_definitions.back().get();
}

void ParticleDefList::RebuildPriorities()
{
    m_totalPriority = 0.0f;
    m_priorityTable.clear();
    for (const auto& definition : m_definitions) {
        // Assignment replaces an entry with the same key, so a zero-priority definition gives way
        // to its successor.
        m_priorityTable[m_totalPriority] = definition.get();
        m_totalPriority += definition->GetSpawnPriority();
    }
}

ParticleDef* ParticleDefList::Pick()
{
    if (m_priorityTable.empty()) {
        return nullptr;
    }
    const float r = m_totalPriority > 0.0f ? DrawUniform(m_levelRuntime->GetRandom(), 0.0f, m_totalPriority) : 0.0f;
    // Priorities 2, 1 and 3 give the keys 0, 2 and 3. A draw of 2.5 finds key 3, and stepping back
    // gives key 2, the second definition.
    auto entry = m_priorityTable.upper_bound(r);
    if (entry != m_priorityTable.begin()) {
        --entry;
    }
    return entry->second;
}

}  // namespace App
