/*
 * Checks how App::Runtime owns objects, finds entities by id, joins file names to its folders and
 * makes records from a binary stream. An object is handed over with Add, which gives the runtime
 * ownership, and separately with RegisterEntity, which makes it findable; the lookup tests do both
 * through one helper. Lookups start at one runtime and climb its parent pointers, so many tests
 * place the same id at different heights of a chain. The record tests write bytes with the
 * DataWriter functions and read them back through a single reader, which makes the order of
 * construction follow the order of writing.
 */
#include "game/runtime/Runtime.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "game/model/ClassEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/MemObject.h"
#include "game/model/MusicEntity.h"
#include "game/model/ParameterSet.h"
#include "game/model/SampleEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/model/SharedObjectData.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ClassRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/FileRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"
#include "tools/datawriter/SharedObjectDataWriter.h"
#include "support/HandBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using App::EntityId;
using App::Runtime;

// Records its construction and destruction, so that a test sees the order in
// which a runtime deletes what it owns and what is still alive meanwhile.
class Tracked : public App::MemObject {
public:
    // Names must differ within a test: `alive` is a set, so deleting one of two objects with the
    // same name would make the other look gone as well.
    Tracked(std::vector<std::string>& deleted, std::set<std::string>& alive, std::string name)
        : m_deleted(deleted), m_alive(alive), m_name(std::move(name))
    {
        m_alive.insert(m_name);
    }
    ~Tracked() override
    {
        // In a Maker this runs after the body of ~Maker, since a base destructor follows the
        // derived one. The maker's own name is therefore still in `alive` while it looks for its
        // part.
        m_alive.erase(m_name);
        m_deleted.push_back(m_name);
    }

protected:
    // Both references point at locals of the test, which must outlive the runtime because the
    // destructor writes to them.
    std::vector<std::string>& m_deleted;
    std::set<std::string>& m_alive;
    std::string m_name;
};

// Makes a part of its own inside its constructor, as an instance makes its
// components: the part is added to the runtime before its maker is.
class Maker : public Tracked {
public:
    // The base is built first, so the maker's name enters `alive` before its part's. Only the
    // order of the Add calls decides the deletion order, though.
    Maker(Runtime& runtime, std::vector<std::string>& deleted, std::set<std::string>& alive, const std::string& name)
        : Tracked(deleted, alive, name)
    {
        // This Add finishes before the caller's Add(new Maker(...)) begins, because the argument
        // is evaluated first. For "B" the runtime thus receives "B part" and then "B".
        runtime.Add(new Tracked(deleted, alive, name + " part"));
    }
    ~Maker() override
    {
        // A maker may still reach its part while it goes.
        EXPECT_EQ(m_alive.count(m_name + " part"), 1u) << m_name;
    }
};

TEST(RuntimeOwnershipTest, DeletesInReverseOrderOfAdditionSoPartsOutliveTheirMaker)
{
    std::vector<std::string> deleted;
    std::set<std::string> alive;
    {
        // The arguments are the application and the parent runtime; ownership needs neither. The
        // inner scope ends the runtime while both logs still exist to be inspected.
        Runtime runtime(nullptr, nullptr);
        runtime.Add(new Tracked(deleted, alive, "A"));
        runtime.Add(new Maker(runtime, deleted, alive, "B"));
        runtime.Add(new Tracked(deleted, alive, "C"));
        EXPECT_TRUE(deleted.empty());
        // A, B part, B and C: three Add calls here and one inside the Maker.
        EXPECT_EQ(alive.size(), 4u);
    }
    // Additions ran A, B part, B, C, and the deletions are exactly the reverse. Deleting in order
    // of addition would remove "B part" first and fail the check in ~Maker.
    EXPECT_EQ(deleted, (std::vector<std::string>{"C", "B", "B part", "A"}));
    EXPECT_TRUE(alive.empty());
}

// A null is reported at the call that passes it, so neither the list of owned objects nor the id
// table has to cope with one later.
TEST(RuntimeOwnershipTest, NullObjectOrEntityIsRefused)
{
    Runtime runtime(nullptr, nullptr);
    EXPECT_THROW(runtime.Add(nullptr), TorvUtil::ArgumentNullException);
    EXPECT_THROW(runtime.RegisterEntity(nullptr), TorvUtil::ArgumentNullException);
}

// Two unrelated entity types, so that a lookup can find the wrong one.
class Probe : public App::Entity, public App::MemObject {
public:
    // Deriving from both bases lets one object be passed to Add as a MemObject and to
    // RegisterEntity as an Entity.
    explicit Probe(std::uint64_t id) : m_id(id) {}
    EntityId GetId() const override { return m_id; }
    const App::ParameterSet& GetParameters() const override { return App::ParameterSet::GetEmpty(); }

private:
    EntityId m_id;
};
// Sprite and Sound are siblings: each converts to Probe but neither to the other, so a lookup for
// one type that meets the other has to give null.
class Sprite : public Probe {
    using Probe::Probe;
};
class Sound : public Probe {
    using Probe::Probe;
};

// project <- level <- nested: the chain a lookup walks.
class RuntimeLookupTest : public ::testing::Test {
protected:
    // Creates an entity that `owner` both owns and can find. The returned pointer is only
    // borrowed: it stays valid until `owner` is destroyed, and the test must not delete it.
    template <class T>
    T* Make(Runtime& owner, std::uint64_t id)
    {
        T* entity = new T(id);
        owner.Add(entity);
        owner.RegisterEntity(entity);
        return entity;
    }

    // The order of declaration matters: members are destroyed in reverse, so each child runtime
    // goes before the parent it points to.
    Runtime project{nullptr, nullptr};
    Runtime level{nullptr, &project};
    Runtime nested{nullptr, &level};
};

TEST_F(RuntimeLookupTest, FindsTheNearestRuntimeThatKnowsTheId)
{
    Sprite* projectSprite = Make<Sprite>(project, 1);
    Sprite* levelSprite = Make<Sprite>(level, 2);
    // Id 3 exists in both the project and the level, so the result shows which of the two the walk
    // reaches first.
    Sprite* shadowedInProject = Make<Sprite>(project, 3);
    Sprite* shadowingInLevel = Make<Sprite>(level, 3);
    (void)shadowedInProject;

    struct Case {
        const char* what;
        const Runtime& from;
        std::uint64_t id;
        Sprite* expected;
    };
    // Take id 3 from `nested`: it has no such entity, so the search moves to `level`, finds one
    // and stops before `project`. The walk only climbs, which is why id 2 of the level is unknown
    // to the project.
    const std::vector<Case> cases{
        {"own entity", project, 1, projectSprite},
        {"parent's entity from a child", level, 1, projectSprite},
        {"grandparent's entity", nested, 1, projectSprite},
        {"child's own entity", level, 2, levelSprite},
        {"child's entity is not seen from the parent", project, 2, nullptr},
        {"nearer runtime wins", nested, 3, shadowingInLevel},
        {"unknown id", nested, 99, nullptr},
        {"null id", nested, 0, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.Find<Sprite>(EntityId(c.id)), c.expected) << c.what;
    }
}

// The id alone ends the walk, and the type is checked afterwards. Looking for a Sprite from the
// level meets the Sound under id 5 and gives null, although the project has a Sprite with that id.
TEST_F(RuntimeLookupTest, EntityOfAnotherTypeShadowsTheParentsEntity)
{
    Sprite* projectSprite = Make<Sprite>(project, 5);
    Sound* levelSound = Make<Sound>(level, 5);

    EXPECT_EQ(level.Find<Sprite>(EntityId(5)), nullptr);
    EXPECT_EQ(level.Find<Sound>(EntityId(5)), levelSound);
    EXPECT_EQ(project.Find<Sprite>(EntityId(5)), projectSprite);
}

// Only the id entry is replaced. The first Sprite was also passed to Add, so the level still owns
// it even though no lookup by id reaches it.
TEST_F(RuntimeLookupTest, LaterRegistrationUnderTheSameIdReplacesTheEarlierOne)
{
    Make<Sprite>(level, 7);
    Sound* second = Make<Sound>(level, 7);
    EXPECT_EQ(level.Find<Sprite>(EntityId(7)), nullptr);
    EXPECT_EQ(level.Find<Sound>(EntityId(7)), second);
}

// Id 0 is the null id, which stands for "no entity". If it were registered, any unset reference
// would resolve to whichever unnamed entity came last.
TEST_F(RuntimeLookupTest, NullIdIsNeverRegistered)
{
    Sprite* unnamed = Make<Sprite>(level, 0);
    Sprite* named = Make<Sprite>(level, 4);
    EXPECT_EQ(level.Find<Sprite>(EntityId()), nullptr);
    // Asking for the common base as well rules out that the lookup failed merely because of the
    // type.
    EXPECT_EQ(level.Find<Probe>(EntityId()), nullptr);
    // Registering the unnamed entity must not disturb its neighbours: id 4, added after it, is
    // still found.
    EXPECT_EQ(level.Find<Sprite>(EntityId(4)), named);
    (void)unnamed;
}

// A leading separator does not make the stored name absolute, and backslashes become slashes on
// every platform. Doubled slashes inside the name are kept, and the folder's own trailing slash is
// not doubled.
TEST(RuntimePathTest, JoinsStoredNamesInsideTheFolder)
{
    struct Case {
        std::string directory;
        std::string relative;
        std::string expected;
    };
    // Two dots matter only as a whole path component, so "..hidden" and "bird..set" are ordinary
    // names.
    const std::vector<Case> cases{
        {"/opt/game", "/Media/project.pgame", "/opt/game/Media/project.pgame"},
        {"/opt/game", "Media/Samples/jump.wav", "/opt/game/Media/Samples/jump.wav"},
        {"/opt/game/", "Media/Music/theme.ogg", "/opt/game/Media/Music/theme.ogg"},
        {"/opt/game", "\\Media\\Levels\\one.plevel", "/opt/game/Media/Levels/one.plevel"},
        {"/opt/game", "/Media/Levels/world 1\\one.plevel", "/opt/game/Media/Levels/world 1/one.plevel"},
        // A stored name that begins with a separator stays inside the folder.
        {"/opt/game", "Media/Samples//etc/passwd", "/opt/game/Media/Samples//etc/passwd"},
        {"/opt/game", "Media/Anims/..hidden", "/opt/game/Media/Anims/..hidden"},
        {"/opt/game", "Media/Anims/bird..set", "/opt/game/Media/Anims/bird..set"},
        {"/home/u/.local/share/Game", "persistent-data.db", "/home/u/.local/share/Game/persistent-data.db"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(App::JoinDataPath(c.directory, c.relative).string(), c.expected) << c.relative;
    }
}

// The check looks at components, not at where the path would end. "Media/Anims/.." would resolve
// to "Media", still inside the folder, and is refused all the same. Backslashes count as
// separators here too, as the mixed name shows.
TEST(RuntimePathTest, RefusesNamesThatClimbOutOfTheFolder)
{
    const std::vector<std::string> names{
        "..",
        "../game.exe",
        "Media/Samples/../../etc/passwd",
        "/Media/Levels/..\\..\\..\\secret",
        "Media/Anims/..",
        "Media/Font/../../../../usr/share/fonts/x.ttf",
    };
    for (const std::string& name : names) {
        EXPECT_THROW(App::JoinDataPath("/opt/game", name), TorvUtil::InvalidDataException) << name;
    }
}

TEST(RuntimePathTest, RefusesNamesWithANulByte)
{
    using namespace std::string_literals;
    // `name` needs the `s` suffix on its literals: it keeps the length, while a plain literal
    // turned into a std::string would end at the first NUL.
    struct Case {
        std::string name;
        std::string shownAs; // in the message
    };
    const std::vector<Case> cases{
        {"..\0/x"s, "..\\0/x"},
        {"Media/Samples/jump.wav\0.png"s, "Media/Samples/jump.wav\\0.png"},
        {"\0"s, "\\0"},
    };
    for (const Case& c : cases) {
        // The message is compared as well as the type, because the ".." check throws the same
        // exception type and could otherwise pass for this one.
        try {
            App::JoinDataPath("/opt/game", c.name);
            ADD_FAILURE() << "accepted " << c.shownAs;
        } catch (const TorvUtil::InvalidDataException& e) {
            // The NUL is shown as a backslash and a zero. A raw one would end the C string
            // returned by what(), and the rest of the name would be missing from the message.
            EXPECT_EQ(std::string(e.what()), "File name holds a NUL byte: '" + c.shownAs + "'");
        }
    }
}

// Before initialisation the application's folders are empty, which leaves the
// joined names as they are.
TEST(RuntimePathTest, MediaAndStoragePathsGoThroughTheSameChecks)
{
    // Declared before the runtime, so that it outlives the runtime that points to it.
    TorvEngine::Application application;
    Runtime runtime(&application, nullptr);
    EXPECT_EQ(runtime.GetMediaPath("Media\\Samples\\jump.wav").string(), "Media/Samples/jump.wav");
    EXPECT_EQ(runtime.GetStoragePath("persistent-data.db").string(), "persistent-data.db");
    EXPECT_THROW(runtime.GetMediaPath("/Media/Levels/../../x"), TorvUtil::InvalidDataException);
    EXPECT_THROW(runtime.GetStoragePath("../x.db"), TorvUtil::InvalidDataException);
}

// An uncompressed reader over what the writer built.
std::unique_ptr<TorvUtil::BinaryReader> ReaderOver(const DataWriter::BinaryWriter& writer)
{
    return HandBytes::ReaderOver(writer.GetBytes());
}

// Writes one sample record per id, back to back. Whoever uses the reader must construct the
// samples in the same order as the ids.
std::unique_ptr<TorvUtil::BinaryReader> SampleRecords(const std::vector<std::uint64_t>& ids)
{
    DataWriter::BinaryWriter writer;
    for (std::uint64_t id : ids) {
        DataWriter::WriteFileRecord(writer, {id, {{"name", "sound " + std::to_string(id)}}, "sound.wav"});
    }
    return ReaderOver(writer);
}

// Covers the half-open range [from, to). The ids are sorted so that a test depends on which
// runtime's samples fill a range, but not on their order within it.
std::vector<std::uint64_t> SampleIds(const std::vector<App::SampleEntity*>& samples, std::size_t from, std::size_t to)
{
    std::vector<std::uint64_t> ids;
    for (std::size_t i = from; i < to; ++i) {
        ids.push_back(samples[i]->GetId().GetValue());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(RuntimeLookupTest, CollectsOwnSamplesThenThoseUpTheChain)
{
    // Each SampleEntity constructor consumes the next record, so the owners listed below pair up
    // with the ids: 10 and 11 go to the project, 20 to the level.
    auto reader = SampleRecords({10, 11, 20});
    for (Runtime* owner : {&project, &project, &level}) {
        auto* sample = new App::SampleEntity(owner, *reader);
        owner->Add(sample);
        owner->RegisterEntity(sample);
    }
    // Entities of other types in both runtimes, which the collection has to pass over.
    Make<Sprite>(project, 12);
    Make<Sound>(level, 21);

    std::vector<App::SampleEntity*> fromLevel;
    level.CollectSampleEntities(fromLevel);
    // Stops the test on a wrong count, since the ranges below index up to element 2.
    ASSERT_EQ(fromLevel.size(), 3u);
    EXPECT_EQ(SampleIds(fromLevel, 0, 1), (std::vector<std::uint64_t>{20}));
    EXPECT_EQ(SampleIds(fromLevel, 1, 3), (std::vector<std::uint64_t>{10, 11}));

    std::vector<App::SampleEntity*> fromProject;
    project.CollectSampleEntities(fromProject);
    // The search never goes down to a child: the level's sample 20 is absent.
    EXPECT_EQ(SampleIds(fromProject, 0, fromProject.size()), (std::vector<std::uint64_t>{10, 11}));
}

// The typed lookups: a level runtime sees the project's classes, levels and
// music unless it knows the id itself; the project never sees the level's.
TEST_F(RuntimeLookupTest, TypedLookupsFindTheProjectsRecordsThroughTheChain)
{
    DataWriter::BinaryWriter writer;
    for (std::uint64_t id : {5, 6}) {
        DataWriter::ClassRecord record;
        record.id = id;
        DataWriter::WriteClassRecord(writer, record);
    }
    DataWriter::WriteLevelRecord(writer, {{8, {}, "one.plevel"}, 1024.0f, 576.0f});
    DataWriter::WriteFileRecord(writer, {9, {}, "theme.ogg"});
    DataWriter::LayerRecord layerRecord;
    layerRecord.id = 10;
    DataWriter::WriteLayerRecord(writer, layerRecord);
    // All five records share this stream, so the constructors below must run in the order written:
    // class 5, class 6, level 8, music 9, layer 10. Swapping two of them would make one parse the
    // other's bytes.
    auto reader = ReaderOver(writer);
    auto* classFive = new App::ClassEntity(&project, *reader);
    project.Add(classFive);
    project.RegisterEntity(classFive);
    auto* classSix = new App::ClassEntity(&project, *reader);
    project.Add(classSix);
    project.RegisterEntity(classSix);
    auto* levelRecord = new App::LevelEntity(&project, *reader);
    project.Add(levelRecord);
    project.RegisterEntity(levelRecord);
    auto* music = new App::MusicEntity(&project, *reader);
    project.Add(music);
    project.RegisterEntity(music);
    // Layers belong to the level that reads them.
    auto* layer = new App::LevelLayerEntity(&level, *reader);
    level.Add(layer);
    level.RegisterEntity(layer);
    // An instance of the level under the id of a class hides that class.
    Make<Sprite>(level, 5);

    // The level's Sprite 5 ends the walk and is no class, so the result is null. The project,
    // asked directly, still finds its class 5.
    EXPECT_EQ(level.FindClass(EntityId(5)), nullptr);
    EXPECT_EQ(project.FindClass(EntityId(5)), classFive);
    EXPECT_EQ(level.FindClass(EntityId(6)), classSix);
    EXPECT_EQ(level.FindLevel(EntityId(8)), levelRecord);
    EXPECT_EQ(level.FindMusic(EntityId(9)), music);
    // Id 8 exists up the chain but names a level record, so a typed lookup for music gives null.
    EXPECT_EQ(level.FindMusic(EntityId(8)), nullptr);
    EXPECT_EQ(level.FindLevelLayer(EntityId(10)), layer);
    // The layer is registered in the level only, and the project does not look into its children.
    EXPECT_EQ(project.FindLevelLayer(EntityId(10)), nullptr);
}

TEST(RuntimeRecordTest, SharedRecordsAreOwnedByTheRuntimeThatReadThem)
{
    DataWriter::SharedObjectRecord record;
    record.id = 40;
    record.behaviours = {{41, {}, "BirdBehaviour", ""}, {42, {}, "ParticleDefSettings", ""}};
    DataWriter::BinaryWriter writer;
    DataWriter::WriteSharedObjectData(writer, record);
    auto reader = ReaderOver(writer);

    Runtime runtime(nullptr, nullptr);
    // The runtime keeps ownership of the object record and its behaviour records, so the test
    // deletes nothing.
    App::SharedObjectData* data = runtime.CreateSharedObjectData(*reader);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetId().GetValue(), 40u);
    // Must hold before element 1 is read below.
    ASSERT_EQ(data->GetBehaviourData().size(), 2u);
    for (const App::SharedBehaviourData* behaviour : data->GetBehaviourData()) {
        EXPECT_EQ(behaviour->GetRuntime(), &runtime);
    }
    EXPECT_EQ(data->GetBehaviourData()[1]->GetTypeName(), "ParticleDefSettings");
    // Records are data, not entities: nothing is registered by id.
    EXPECT_EQ(runtime.Find<App::Entity>(EntityId(41)), nullptr);
}

// The object record and its first behaviour are complete, so the failure strikes halfway through
// the work, when some records already exist and have to be cleaned up.
TEST(RuntimeRecordTest, ShortRecordThrowsAndLeavesNothingHalfMade)
{
    DataWriter::SharedObjectRecord record;
    record.id = 40;
    record.behaviours = {{41, {}, "BirdBehaviour", ""}, {42, {}, "HayBehaviour", ""}};
    DataWriter::BinaryWriter writer;
    DataWriter::WriteSharedObjectData(writer, record);
    const std::string bytes = writer.GetBytes();
    // Cut inside the second behaviour record.
    TorvUtil::BinaryReader reader(std::make_unique<std::istringstream>(bytes.substr(0, bytes.size() - 6)));

    Runtime runtime(nullptr, nullptr);
    EXPECT_THROW(runtime.CreateSharedObjectData(reader), TorvUtil::UnexpectedEndOfFileException);
    // The first behaviour record stays owned and is deleted with the runtime;
    // the sanitizer build reports any leak of the record that failed.
}

}  // namespace
