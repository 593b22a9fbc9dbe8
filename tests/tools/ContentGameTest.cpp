// The game's own content as the tool compiles it: its levels lead from one
// to the next and back, and together they use everything the game can do.
// A source edited so that a level drops out of the chain, or a kind of
// component, behaviour, body, chain, texture or layer leaves the game, fails
// here.
#include "tools/content/ContentCompiler.h"
#include "tools/content/ContentSet.h"
#include "tools/content/StableId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using DataWriter::InstanceRecord;
using DataWriter::LevelFile;
using DataWriter::Parameters;

// Compiles the content folder on the first call and hands the same result to every later caller.
// The static keeps it for the whole run, so the references and pointers that the helpers take into
// it stay valid. If compiling throws, the static stays unset and the next call compiles again.
const Content::CompiledMedia& GameMedia()
{
    static const Content::CompiledMedia media = [] {
        const char* source = std::getenv("TORV_SOURCE_DIR");
        // Without TORV_SOURCE_DIR the path is ./content, so the program must then be started from
        // the folder that holds content.
        return Content::Compile(
            Content::LoadContent(boost::filesystem::path(source != nullptr ? source : ".") / "content"));
    }();
    return media;
}

// Takes the first parameter of that name. The fallback stands in only for a missing parameter: one
// that is there with an empty value gives the empty value. With the default fallback a caller
// can't tell the two apart.
std::string Value(const Parameters& parameters, const std::string& name, const std::string& fallback = "")
{
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const DataWriter::Parameter& p) { return p.name == name; });
    return found != parameters.end() ? found->value : fallback;
}

// Parameters hold ids as decimal text, so a link is compared as text with this form of the id.
std::string Id(const std::string& qualifiedName)
{
    return std::to_string(Content::StableId(qualifiedName));
}

// The order counts: the test of the links expects each level to lead to the entry after it, and
// the last to lead to the first.
const std::vector<std::string> Chain = {"meadow", "orchard", "cavern"};

// Every instance of the levels of the chain.
std::vector<const InstanceRecord*> ChainInstances()
{
    // Pointers to the records inside GameMedia(), not copies. A level of the chain that was not
    // compiled makes at() throw, which fails the test that asked instead of passing over the
    // level.
    std::vector<const InstanceRecord*> instances;
    for (const std::string& level : Chain) {
        for (const InstanceRecord& instance : GameMedia().levels.at(level + ".plevel").instances) {
            instances.push_back(&instance);
        }
    }
    return instances;
}

bool AnyInstance(const std::function<bool(const InstanceRecord&)>& test)
{
    const auto instances = ChainInstances();
    // Stops at the first instance that passes, and is false when there are none. Each call is a
    // search of its own, so one instance may satisfy several expectations.
    return std::any_of(instances.begin(), instances.end(), [&](const InstanceRecord* i) { return test(*i); });
}

bool AnyBehaviour(const std::function<bool(const DataWriter::SharedBehaviourRecord&)>& test)
{
    // Looks at the behaviours recorded with the placed instances; the class records of the project
    // are not searched here.
    return AnyInstance([&](const InstanceRecord& i) {
        return std::any_of(i.object.behaviours.begin(), i.object.behaviours.end(), test);
    });
}

bool AnyLevel(const std::function<bool(const LevelFile&)>& test)
{
    return std::any_of(Chain.begin(), Chain.end(),
                       [&](const std::string& level) { return test(GameMedia().levels.at(level + ".plevel")); });
}

TEST(ContentGame, TheLevelsLeadFromTheStartLevelOneToTheNextAndBackToTheFirst)
{
    const Content::CompiledMedia& media = GameMedia();
    EXPECT_EQ(Value(media.project.project.parameters, "startLevel"), Id("level:meadow"));
    for (std::size_t i = 0; i < Chain.size(); ++i) {
        const LevelFile& level = media.levels.at(Chain[i] + ".plevel");
        // The remainder closes the ring: for cavern i is 2, (2 + 1) % 3 is 0, and so its nextLevel
        // must be the id of meadow.
        EXPECT_EQ(Value(level.level.parameters, "nextLevel"), Id("level:" + Chain[(i + 1) % Chain.size()])) << Chain[i];
        EXPECT_FALSE(Value(level.level.parameters, "prettyName").empty()) << Chain[i];
        EXPECT_FALSE(Value(level.level.parameters, "music").empty()) << Chain[i];
    }
    // The stress level is not in Chain, so it is fetched by name. A missing nextLevel and an empty
    // one both pass.
    EXPECT_EQ(Value(media.levels.at("stress.plevel").level.parameters, "nextLevel"), "")
        << "the stress level leads nowhere";
}

TEST(ContentGame, EveryLevelFillsTheDefaultWindowAndOneIsWiderThanAWideWindowShows)
{
    // The default window, 1024 x 768, shows 512 x 384 level pixels (a whole
    // zoom of 2); a window 1280 wide at the same zoom 640 across. A level
    // smaller than the view leaves part of the window without the level, and
    // the camera of a level no wider than the view has nowhere to go.
    float widest = 0.0f;
    for (const std::string& name : Chain) {
        const DataWriter::LevelRecord& level = GameMedia().levels.at(name + ".plevel").level;
        EXPECT_GE(level.width, 512.0f) << name;
        EXPECT_GE(level.height, 384.0f) << name;
        widest = std::max(widest, level.width);
    }
    // Strictly greater, since at exactly 640 the camera would still have nowhere to go. One such
    // level is enough, while the minimum size above holds for each level.
    EXPECT_GT(widest, 640.0f);
}

TEST(ContentGame, TheLevelsUseEveryKindOfComponentAndEveryBehaviour)
{
    for (const std::uint64_t kind : {1, 3, 4, 5, 7}) {
        EXPECT_TRUE(AnyInstance([&](const InstanceRecord& i) { return i.object.componentKind == kind; })) << kind;
    }
    for (const char* type : {"BirdBehaviour", "EggBehaviour", "HayBehaviour", "TransformPlayerBehaviour",
                             "BackgroundBehaviour", "LevelNameBehaviour", "CameraFollowBehaviour"}) {
        EXPECT_TRUE(AnyBehaviour([&](const auto& b) { return b.typeName == type; })) << type;
    }
    // No type is asked for here: a behaviour of any type with fatal set to 1 will do.
    EXPECT_TRUE(AnyBehaviour([](const auto& b) { return Value(b.parameters, "fatal") == "1"; })) << "stone";
    // The fallback makes a hay behaviour that leaves out fatal count as not fatal. The type must
    // be tested as well, because with that fallback each behaviour that has no such parameter
    // would match.
    EXPECT_TRUE(AnyBehaviour([](const auto& b) {
        return b.typeName == "HayBehaviour" && Value(b.parameters, "fatal", "0") == "0";
    })) << "hay";
    EXPECT_TRUE(AnyBehaviour([](const auto& b) { return Value(b.parameters, "endLevel") == "1"; })) << "goal";
    // The same pattern as for hay: a transformer without endLevel counts as one that does not end
    // the level, and the type test keeps out behaviours that never mention it.
    EXPECT_TRUE(AnyBehaviour([](const auto& b) {
        return b.typeName == "TransformPlayerBehaviour" && Value(b.parameters, "endLevel", "0") == "0";
    })) << "nest";
}

TEST(ContentGame, TheLevelsUsePhysicsInAllItsForms)
{
    // Compares without a fallback, so a parameter that is left out reads as empty and matches none
    // of the values asked for below.
    const auto has = [](const char* name, const char* value) {
        return AnyInstance([&](const InstanceRecord& i) { return Value(i.object.parameters, name) == value; });
    };
    for (const char* shape : {"Box", "Circle", "Polygon"}) {
        EXPECT_TRUE(has("physics", shape)) << shape;
    }
    for (const char* type : {"Dynamic", "Kinematic", "Static"}) {
        EXPECT_TRUE(has("physicsType", type)) << type;
    }
    for (const char* flag : {"physicsDetector", "physicsBullet", "physicsRotationFixed"}) {
        EXPECT_TRUE(has(flag, "1")) << flag;
    }
    // Must be written out as 0 on some instance; leaving the parameter away does not count as
    // forbidding sleep.
    EXPECT_TRUE(has("physicsAllowSleep", "0"));
    for (const char* given : {"physicsGravityScale", "physicsOffsetY", "physicsWidth", "physicsHeight",
                              "physicsRadius"}) {
        // Only asks that the parameter is given; its value does not matter, and even 0 passes.
        EXPECT_TRUE(AnyInstance([&](const InstanceRecord& i) { return !Value(i.object.parameters, given).empty(); }))
            << given;
    }
    using Chain = DataWriter::StaticPhysicsChain;
    // From here to the end of the test Chain means the record type and hides the list of levels.
    // AnyLevel still walks the list, because its own body lies outside this scope.
    EXPECT_TRUE(AnyLevel([](const LevelFile& l) {
        return std::any_of(l.staticPhysics.chains.begin(), l.staticPhysics.chains.end(),
                           [](const Chain& c) { return c.kind == Chain::kSolid && !c.loop; });
    })) << "an open solid chain";
    // The kind is left open: a loop counts whether it is solid or one-way.
    EXPECT_TRUE(AnyLevel([](const LevelFile& l) {
        return std::any_of(l.staticPhysics.chains.begin(), l.staticPhysics.chains.end(),
                           [](const Chain& c) { return c.loop; });
    })) << "a loop";
    EXPECT_TRUE(AnyLevel([](const LevelFile& l) {
        return std::any_of(l.staticPhysics.chains.begin(), l.staticPhysics.chains.end(),
                           [](const Chain& c) { return c.kind == Chain::kOneWay; });
    })) << "a one-way platform";
}

TEST(ContentGame, TheLevelsShowParticlesInStreamsAndBursts)
{
    EXPECT_TRUE(AnyInstance([](const InstanceRecord& i) {
        // An emitter that leaves out emitting counts as a stream, since the fallback is 1.
        return i.object.componentKind == 5 && Value(i.object.parameters, "emitting", "1") == "1";
    })) << "a stream";
    // Bursts come from the classes that the egg and the transformers explode.
    std::set<std::string> exploded;
    // Used as a walk, not as a question: the lambda returns false each time, so the search never
    // stops early and visits every behaviour of the chain. The result is dropped; what matters is
    // the set it fills.
    AnyBehaviour([&](const auto& b) {
        for (const char* name : {"effect", "deathEffect"}) {
            if (!Value(b.parameters, name).empty()) {
                exploded.insert(Value(b.parameters, name));
            }
        }
        return false;
    });
    // The set holds distinct class ids, so two behaviours that explode the same class count once.
    EXPECT_GE(exploded.size(), 2u);
    for (const DataWriter::ClassRecord& record : GameMedia().project.classes) {
        // The behaviours name the class by id as text, so the numeric id of the record is turned
        // into text before it is looked up.
        if (exploded.count(std::to_string(record.id)) != 0) {
            EXPECT_EQ(record.componentKind, 5u);
            // Read without a fallback, so a burst class has to state emitting as 0: an emitter
            // that says nothing would pass for a stream above.
            EXPECT_EQ(Value(record.parameters, "emitting"), "0");
        }
    }
}

TEST(ContentGame, TheLevelsDrawBackdropsOfEveryKindOnLayersOfEveryKind)
{
    EXPECT_TRUE(AnyLevel([](const LevelFile& l) { return l.backdrop.textureGroup.has_value(); })) << "a group";
    EXPECT_TRUE(AnyLevel([](const LevelFile& l) { return !l.backdrop.textures.empty(); })) << "inline textures";
    // Searches the shared groups first and then the textures written inline in the levels of the
    // chain. All compiled groups are searched, whether or not a level names them.
    const auto textures = [](const std::function<bool(const DataWriter::TextureRecord&)>& test) {
        bool found = false;
        for (const auto& [name, group] : GameMedia().textureGroups) {
            // Once found is true the remaining groups are not searched, and the earlier hit can't
            // be overwritten by a later group without one.
            found = found || std::any_of(group.begin(), group.end(), test);
        }
        return found || AnyLevel([&](const LevelFile& l) {
                   return std::any_of(l.backdrop.textures.begin(), l.backdrop.textures.end(), test);
               });
    };
    EXPECT_TRUE(textures([](const auto& t) { return t.compressed != 0; })) << "a compressed texture";
    EXPECT_TRUE(textures([](const auto& t) { return t.compressed == 0; })) << "a raw texture";
    const auto layers = [](const std::function<bool(const DataWriter::LayerRecord&)>& test) {
        return AnyLevel([&](const LevelFile& l) { return std::any_of(l.layers.begin(), l.layers.end(), test); });
    };
    EXPECT_TRUE(layers([](const auto& l) { return l.parallax.x != 1.0f; })) << "parallax";
    EXPECT_TRUE(layers([](const auto& l) { return l.clipped != 0; })) << "clipped";
    EXPECT_TRUE(layers([](const auto& l) { return l.clipped == 0; })) << "not clipped";
    EXPECT_TRUE(layers([](const auto& l) { return l.alpha < 1.0f; })) << "alpha";
    EXPECT_TRUE(layers([](const auto& l) { return l.disabled != 0; })) << "disabled";
    EXPECT_TRUE(layers([](const auto& l) { return l.visible == 0; })) << "hidden";
}

TEST(ContentGame, TheProjectHasEverySoundTheBehavioursPlayAndTwoMusicLoops)
{
    std::set<std::string> samples;
    for (const DataWriter::FileRecord& sample : GameMedia().project.samples) {
        samples.insert(Value(sample.parameters, "name"));
        // The file is named after the sample: the one called egg must be egg.wav.
        EXPECT_EQ(sample.fileName, Value(sample.parameters, "name") + ".wav");
    }
    for (const char* sound : {"bird_jump", "step", "bird_land", "egg_roll", "egg_minor_hit", "hay_fall",
                              "egg_death", "hay_push", "stone_push", "stone_fall", "win", "egg"}) {
        EXPECT_EQ(samples.count(sound), 1u) << sound;
    }
    EXPECT_EQ(GameMedia().project.music.size(), 2u);
    std::set<std::string> played;
    for (const std::string& level : Chain) {
        played.insert(Value(GameMedia().levels.at(level + ".plevel").level.parameters, "music"));
    }
    // Three levels put their music into a set, so a size of 2 means that two levels share a loop
    // and the third plays the other.
    EXPECT_EQ(played.size(), 2u) << "both loops are heard";
}

TEST(ContentGame, TheStressLevelHoldsWhatItIsNamedFor)
{
    const LevelFile& stress = GameMedia().levels.at("stress.plevel");
    int blocks = 0;
    int fountains = 0;
    int sprites = 0;
    int texts = 0;
    for (const InstanceRecord& instance : stress.instances) {
        const Parameters& p = instance.object.parameters;
        // Tells plain sprites from things with a body, so that a block drawn with the same
        // component kind is not counted among the sprites.
        const bool body = !Value(p, "physics").empty();
        blocks += Value(p, "physicsType") == "Dynamic" ? 1 : 0;
        // The order of the tests matters: std::stof throws on empty text, so the rate is read only
        // for an emitter with the right maxParticles. The rate must be at least 1000 a second, as
        // 1000 * 2 reaches 2000.
        fountains += instance.object.componentKind == 5 && Value(p, "maxParticles") == "2000" &&
                             std::stof(Value(p, "particlesPerSecond")) * 2.0f >= 2000.0f
                         ? 1
                         : 0;
        sprites += instance.object.componentKind == 1 && !body ? 1 : 0;
        texts += instance.object.componentKind == 3 ? 1 : 0;
    }
    // Exact counts: one block more or less in the source fails just as a missing one does.
    EXPECT_EQ(blocks, 500);
    EXPECT_EQ(fountains, 4);
    EXPECT_EQ(sprites, 200);
    EXPECT_EQ(texts, 20);
}

}  // namespace
