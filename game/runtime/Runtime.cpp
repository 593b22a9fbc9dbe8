#include "game/runtime/Runtime.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "game/model/ClassEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/MusicEntity.h"
#include "game/model/SampleEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/model/SharedObjectData.h"

#include <algorithm>

namespace App {

namespace {

// Names in data files are media-relative and may use either separator; one
// that climbs with ".." would leave the folder it is joined to.
void CheckStaysInside(const std::string& relative)
{
    std::string::size_type start = 0;
    while (start <= relative.size()) {
        std::string::size_type end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(start, end - start, "..") == 0) {
            throw TorvUtil::InvalidDataException("File name leaves its folder: '" + relative + "'");
        }
        start = end + 1;
    }
}

// The system ends a path at its first NUL, so a name like "..\0/x" would pass
// the check above on its whole text and then name the folder above.
void CheckHasNoNul(const std::string& relative)
{
    if (relative.find('\0') == std::string::npos) {
        return;
    }
    std::string shown;
    for (const char c : relative) {
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    throw TorvUtil::InvalidDataException("File name holds a NUL byte: '" + shown + "'");
}

}  // namespace

boost::filesystem::path JoinDataPath(const std::string& directory, const std::string& relative)
{
    CheckHasNoNul(relative);
    std::string name = relative;
    std::replace(name.begin(), name.end(), '\\', '/');
    CheckStaysInside(name);
    // Filesystem v3 appends a name that begins with '/' instead of taking it
    // as absolute, which is how the stored names are meant.
    return boost::filesystem::path(directory) / name;
}

Runtime::Runtime(TorvEngine::Application* application, Runtime* parent)
    : m_application(application), m_parent(parent), m_entities(8)
{
    m_entities.max_load_factor(1.0f);
}

Runtime::~Runtime()
{
    // One at a time from the back: an object made inside another's
    // constructor was added first and so outlives it.
    while (!m_objects.empty()) {
        std::unique_ptr<MemObject> last = std::move(m_objects.back());
        m_objects.pop_back();
    }
}

void Runtime::Add(MemObject* object)
{
    std::unique_ptr<MemObject> owned(object);
    if (!owned) {
        throw TorvUtil::ArgumentNullException();
    }
    m_objects.push_back(std::move(owned));
}

void Runtime::RegisterEntity(Entity* entity)
{
    if (entity == nullptr) {
        throw TorvUtil::ArgumentNullException();
    }
    const EntityId id = entity->GetId();
    if (!id.IsNull()) {
        m_entities.insert_or_assign(id, entity);
    }
}

Entity* Runtime::FindEntity(const EntityId& id) const
{
    if (id.IsNull()) {
        return nullptr;
    }
    for (const Runtime* runtime = this; runtime != nullptr; runtime = runtime->m_parent) {
        const auto found = runtime->m_entities.find(id);
        if (found != runtime->m_entities.end()) {
            return found->second;
        }
    }
    return nullptr;
}

ClassEntity* Runtime::FindClass(const EntityId& id) const
{
    return Find<ClassEntity>(id);
}

LevelLayerEntity* Runtime::FindLevelLayer(const EntityId& id) const
{
    return Find<LevelLayerEntity>(id);
}

LevelEntity* Runtime::FindLevel(const EntityId& id) const
{
    return Find<LevelEntity>(id);
}

MusicEntity* Runtime::FindMusic(const EntityId& id) const
{
    return Find<MusicEntity>(id);
}

boost::filesystem::path Runtime::GetMediaPath(const std::string& relative) const
{
    return JoinDataPath(m_application->GetResourceDirectory(), relative);
}

boost::filesystem::path Runtime::GetStoragePath(const std::string& relative) const
{
    return JoinDataPath(m_application->GetUserDirectory(), relative);
}

SharedObjectData* Runtime::CreateSharedObjectData(TorvUtil::BinaryReader& reader)
{
    auto* data = new SharedObjectData(this, reader);
    Add(data);
    return data;
}

SharedBehaviourData* Runtime::CreateSharedBehaviourData(TorvUtil::BinaryReader& reader)
{
    auto* data = new SharedBehaviourData(this, reader);
    Add(data);
    return data;
}

void Runtime::CollectSampleEntities(std::vector<SampleEntity*>& out) const
{
    for (const Runtime* runtime = this; runtime != nullptr; runtime = runtime->m_parent) {
        for (const auto& [id, entity] : runtime->m_entities) {
            if (auto* sample = dynamic_cast<SampleEntity*>(entity)) {
                out.push_back(sample);
            }
        }
    }
}

}  // namespace App
