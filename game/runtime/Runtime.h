#pragma once

#include "game/model/Entity.h"
#include "game/model/EntityId.h"
#include "game/model/MemObject.h"

#include <boost/filesystem/path.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace TorvEngine {
class Application;
}

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class ClassEntity;
class LevelEntity;
class LevelLayerEntity;
class MusicEntity;
class SampleEntity;
class SharedBehaviourData;
class SharedObjectData;

// Joins a data file's relative name to a folder. Backslashes in the name are
// taken as separators, and a leading separator does not make the name
// absolute: "/Media/x" names "Media/x" inside the folder. A name with a ".."
// component throws TorvUtil::InvalidDataException, since it would reach
// outside the folder.
boost::filesystem::path JoinDataPath(const std::string& directory, const std::string& relative);

// The base of the project and level runtimes. A runtime owns every object made
// through it and deletes them newest first; it registers entities under their
// id and finds them again, looking in its own map and then up the chain of
// parents. Never deleted through a base pointer.
class Runtime {
public:
    // parent: the runtime searched after this one; null for the root.
    Runtime(TorvEngine::Application* application, Runtime* parent);
    // Deletes the owned objects in reverse order of addition.
    ~Runtime();

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    TorvEngine::Application* GetApplication() const { return m_application; }

    // Takes ownership of a newly made object; it lives as long as the runtime.
    void Add(MemObject* object);

    // Makes the entity findable under its id, replacing any entity registered
    // here under the same id. An entity with the null id is not registered.
    void RegisterEntity(Entity* entity);

    // The entity registered under the id in the nearest runtime of the chain
    // that knows the id, if it is a T; null otherwise. An entity of another
    // type shadows a T registered under the same id further up.
    template <class T>
    T* Find(const EntityId& id) const
    {
        return dynamic_cast<T*>(FindEntity(id));
    }

    ClassEntity* FindClass(const EntityId& id) const;
    LevelLayerEntity* FindLevelLayer(const EntityId& id) const;
    LevelEntity* FindLevel(const EntityId& id) const;
    MusicEntity* FindMusic(const EntityId& id) const;

    // The relative name joined to the folder that holds the executable.
    boost::filesystem::path GetMediaPath(const std::string& relative) const;
    // The relative name joined to the user's data folder.
    boost::filesystem::path GetStoragePath(const std::string& relative) const;

    // Reads one shared object record, owned by this runtime.
    SharedObjectData* CreateSharedObjectData(TorvUtil::BinaryReader& reader);
    // Reads one shared behaviour record, owned by this runtime.
    SharedBehaviourData* CreateSharedBehaviourData(TorvUtil::BinaryReader& reader);

    // Appends the samples registered in this runtime, then those of each
    // parent up the chain.
    void CollectSampleEntities(std::vector<SampleEntity*>& out) const;

private:
    Entity* FindEntity(const EntityId& id) const;

    TorvEngine::Application* m_application;
    Runtime* m_parent;
    std::vector<std::unique_ptr<MemObject>> m_objects;
    std::unordered_map<EntityId, Entity*> m_entities;
};

}  // namespace App
