// The level-name sign in a writer-made level: the level's name in its text,
// and its plate widened to the text plus 6 pixels on either side.
#include "game/behaviours/LevelNameBehaviour.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/renderer/TextLine.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/components/TextComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/FontMediaFolder.h"
#include "support/GlTestContext.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using App::InstanceEntity;
using App::TextComponent;

constexpr std::uint64_t LayerId = 500;
constexpr std::uint64_t SignId = 1000;
constexpr std::uint64_t PlateId = 2000;
// A copy of the plate that no sign names. Its unchanged width shows that the behaviour resizes the
// named instance and not others like it.
constexpr std::uint64_t OtherPlateId = 2001;

// A level whose sign (a text instance with the behaviour) stands on a plate.
class LevelNameBehaviourTest : public ::testing::Test {
protected:
    // Runs once before the first fixture is constructed, so the context is active by the time any
    // level is loaded.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Only fills in records. Nothing is written or loaded until Load, which lets each test change
    // the sign, plate or level first.
    LevelNameBehaviourTest()
    {
        // The name has to equal the behaviour record's typeName, and the factory has to be
        // registered before a level is loaded.
        m_host.AddBehaviourFactory("LevelNameBehaviour",
                                   App::CreateBehaviourComponentFactory<App::LevelNameBehaviour>());
        m_file.level.id = 1;
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        m_file.layers = {layer};

        m_sign.object.id = SignId;
        m_sign.object.componentKind = 3;
        m_sign.object.rectangle = {{120, 90}, {280, 110}};
        m_sign.object.parameters = {{"anchorX", "0.5"}, {"anchorY", "0.5"}};
        m_sign.layerId = LayerId;
        m_behaviour.id = 1100;
        m_behaviour.typeName = "LevelNameBehaviour";
        m_behaviour.parameters = {{"background", std::to_string(PlateId)}};

        m_plate.object.id = PlateId;
        m_plate.object.componentKind = 1;
        // Centred on (200, 100) like the sign's rectangle. The edges are 20 and 24 apart, but
        // GetWidth and GetHeight report half sizes, so the untouched plate reads 10 and 12.
        m_plate.object.rectangle = {{190, 88}, {210, 112}};
        m_plate.layerId = LayerId;
    }

    // The level holds pointers to the application and the host, so it has to go before them.
    ~LevelNameBehaviourTest() override { m_level.reset(); }

    void Load()
    {
        // Records are copied here, behaviour into sign and sign into file, so later edits to them
        // do nothing until the next Load. Assigning the lists, not appending, keeps a repeated
        // Load from duplicating instances.
        m_sign.object.behaviours = {m_behaviour};
        m_file.instances = {m_sign, m_plate};
        DataWriter::InstanceRecord other = m_plate;
        other.object.id = OtherPlateId;
        m_file.instances.push_back(other);
        const boost::filesystem::path path = m_media.GetPath() / "Test.plevel";
        DataWriter::WriteLevelFile(path, m_file);
        const auto reader = TorvUtil::OpenReader(path);
        m_level = std::make_unique<App::LevelRuntime>(&m_application, &m_host, *reader);
    }

    InstanceEntity* Find(std::uint64_t id) { return m_level->FindInstance(App::EntityId(id)); }
    // Null when the sign is not a text. The sign itself is not checked, so it has to be in the
    // loaded level.
    TextComponent* Text() { return Find(SignId)->GetTextComponent(); }
    float TextWidth()
    {
        const b2AABB box = Text()->GetTextBounds();
        return box.upperBound.x - box.lowerBound.x;
    }

    TestSupport::FontMediaFolder m_media{"level-name"};
    TorvEngine::Application m_application;
    // Takes the application's address, so it is declared after the application and destroyed
    // before it.
    TestSupport::FakeLevelHost m_host{&m_application};
    DataWriter::LevelFile m_file;
    DataWriter::InstanceRecord m_sign;
    DataWriter::SharedBehaviourRecord m_behaviour;
    DataWriter::InstanceRecord m_plate;
    std::unique_ptr<App::LevelRuntime> m_level;
};

TEST_F(LevelNameBehaviourTest, TheSignShowsTheLevelsNameOnAPlateSizedToIt)
{
    m_file.level.parameters = {{"prettyName", "Sunny Meadow"}};
    Load();
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->GetText(), "Sunny Meadow");
    // Guards the next check: a text of no width would also satisfy the formula, with 0 / 2 + 6 =
    // 6.
    EXPECT_GT(TextWidth(), 40.0f);
    InstanceEntity* plate = Find(PlateId);
    EXPECT_FLOAT_EQ(plate->GetWidth(), TextWidth() * 0.5f + 6.0f);
    // Only the plate's width changes; the text stays centred where it was.
    EXPECT_EQ(plate->GetPosition(), b2Vec2(200, 100));
    // The plate's original 24 pixels of height, halved.
    EXPECT_FLOAT_EQ(plate->GetHeight(), 12.0f);
    EXPECT_EQ(Text()->GetLine()->GetPosition(), b2Vec2(200, 100));
    EXPECT_FLOAT_EQ(Find(OtherPlateId)->GetWidth(), 10.0f);
}

TEST_F(LevelNameBehaviourTest, AWrappedTextAHundredWideGivesAPlate112Wide)
{
    // A block's bounds are its instance's rectangle: 100 wide here.
    m_sign.object.rectangle = {{150, 90}, {250, 110}};
    // Appended, so the anchors set by the fixture stay in place.
    m_sign.object.parameters.push_back({"multiline", "1"});
    m_file.level.parameters = {{"prettyName", "Sunny Meadow"}};
    Load();
    EXPECT_FLOAT_EQ(TextWidth(), 100.0f);
    // Half of the full width: 100 / 2 + 6 = 56, which makes 112 across.
    EXPECT_FLOAT_EQ(Find(PlateId)->GetWidth(), 56.0f);
}

TEST_F(LevelNameBehaviourTest, WhatTheSignDoesWithoutItsPieces)
{
    // In the expected half widths, 6 is the margin around an empty text and 10 is the plate's own
    // size, meaning it was left alone. The id 77 belongs to no instance in the level.
    const struct {
        const char* name;
        const char* prettyName;      // null: the level has none
        const char* background;      // null: no parameter
        std::uint64_t signKind;      // 3 text, 1 sprite
        const char* text;            // what the sign then shows
        float plateHalfWidth;
    } cases[] = {
        {"a level without a name: an empty text and the margins alone", nullptr, "2000", 3, "", 6.0f},
        {"a plate that is no instance: the text is set, no plate changes", "Hill", "77", 3, "Hill", 10.0f},
        {"no plate named", "Hill", nullptr, 3, "Hill", 10.0f},
        {"a sign without text leaves the plate alone", "Hill", "2000", 1, nullptr, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so whatever the previous round set is cleared before
        // this round's values go in.
        m_file.level.parameters.clear();
        if (c.prettyName != nullptr)
            m_file.level.parameters.push_back({"prettyName", c.prettyName});
        m_behaviour.parameters.clear();
        if (c.background != nullptr)
            m_behaviour.parameters.push_back({"background", c.background});
        m_sign.object.componentKind = c.signKind;
        // Load builds the new level before its assignment frees the old one. Without this reset,
        // two levels would share the host for a moment.
        m_level.reset();
        Load();
        if (c.text != nullptr) {
            // A failure here leaves the whole test, skipping the remaining cases, because the next
            // line dereferences the text.
            ASSERT_NE(Text(), nullptr);
            EXPECT_EQ(Text()->GetText(), c.text);
        } else {
            EXPECT_EQ(Text(), nullptr);
        }
        EXPECT_FLOAT_EQ(Find(PlateId)->GetWidth(), c.plateHalfWidth);
        EXPECT_FLOAT_EQ(Find(OtherPlateId)->GetWidth(), 10.0f);
    }
}

TEST_F(LevelNameBehaviourTest, ASignActivatedBeforeItsTextFindsNothingToSet)
{
    // Before the text's own activation there is no text to write into: the
    // text shows its own parameter and the plate gets the margins alone.
    m_behaviour.parameters.push_back({"activate-priority", "-2500"});
    // Gives the text something of its own to show, so a sign that did write the level's name would
    // be noticed.
    m_sign.object.parameters.push_back({"text", "Own text"});
    m_file.level.parameters = {{"prettyName", "Hill"}};
    Load();
    EXPECT_EQ(Text()->GetText(), "Own text");
    // The width comes from the moment the sign acted, when there was no text: 0 / 2 + 6. The text
    // that appears afterwards does not widen the plate.
    EXPECT_FLOAT_EQ(Find(PlateId)->GetWidth(), 6.0f);
}

TEST_F(LevelNameBehaviourTest, TheSignActsOnceAtActivation)
{
    m_file.level.parameters = {{"prettyName", "Hill"}};
    Load();
    // Taken after Load, which has already activated the sign. A plate that followed its text would
    // grow with the longer string set next.
    const float width = Find(PlateId)->GetWidth();
    Text()->SetText("A much longer name than before");
    EXPECT_FLOAT_EQ(Find(PlateId)->GetWidth(), width);
}

}  // namespace
