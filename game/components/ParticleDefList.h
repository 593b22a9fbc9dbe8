#pragma once

#include <map>
#include <memory>
#include <vector>

namespace App {

class LevelRuntime;
class ParameterSet;
class ParticleDef;

// The particle kinds of one effect, in the order added, and the weighted pick
// among them by spawn priority. Owns its definitions.
class ParticleDefList {
public:
    explicit ParticleDefList(LevelRuntime* levelRuntime);
    ~ParticleDefList();

    ParticleDefList(const ParticleDefList&) = delete;
    ParticleDefList& operator=(const ParticleDefList&) = delete;

    // Reads a definition from the parameters and appends it. The definition's
    // exceptions propagate, and a priority that makes the total overflow
    // throws TorvUtil::InvalidDataException; the list is then unchanged.
    ParticleDef* Add(const ParameterSet& parameters);

    int GetCount() const { return static_cast<int>(m_definitions.size()); }
    // In the order added; index must lie in 0..GetCount() - 1.
    ParticleDef* Get(int index) const { return m_definitions[static_cast<std::size_t>(index)].get(); }
    // The sum of every spawn priority.
    float GetTotalPriority() const { return m_totalPriority; }

    // A definition chosen with a chance proportional to its spawn priority,
    // from one uniform draw over the total (none when the total is not above
    // 0). A definition of priority 0 is never chosen unless every priority is
    // 0, which always gives the last. Null for an empty list.
    ParticleDef* Pick();

private:
    void RebuildPriorities();

    LevelRuntime* m_levelRuntime;
    std::vector<std::unique_ptr<ParticleDef>> m_definitions;
    float m_totalPriority = 0.0f;
    // Each definition under the sum of the priorities before it; of equal
    // sums only the later definition stays.
    std::map<float, ParticleDef*> m_priorityTable;
};

}  // namespace App
