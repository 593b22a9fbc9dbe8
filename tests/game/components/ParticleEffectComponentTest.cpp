// The particle effect: activation from the instance's parameters and
// definitions, the stream and bursts counted per frame, freezing, its render
// node, the values refused at load, and a spawned particle checked against
// the level's random draws made by hand.
#include "game/components/ParticleEffectComponent.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/RenderNode.h"
#include "game/components/ParticleDef.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/LevelRecords.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using App::InstanceEntity;
using App::Particle;
using App::ParticleEffectComponent;

constexpr std::uint64_t LayerId = 500;
constexpr std::uint64_t DisabledLayerId = 501;
// The refused-load test looks for this number in the exception text as "object 700", so the two
// must change together.
constexpr std::uint64_t EffectId = 700;

// Many tests pass 0.25, 0.5 or 1 second, which a float holds exactly. That is what lets them
// compare ages and accumulators with EXPECT_EQ instead of a tolerance.
TorvUtil::TimeStep Step(float seconds)
{
    return TorvUtil::TimeStep(seconds, 1, seconds);
}

// The behaviour name is what marks a record as a particle definition. A record with another name
// is passed over when the effect gathers its kinds.
DataWriter::SharedBehaviourRecord Kind(const DataWriter::Parameters& parameters)
{
    return {0, parameters, "ParticleDefSettings", ""};
}

// Lives long and fixed, so the live count is the number spawned.
DataWriter::Parameters LongLived(const DataWriter::Parameters& more = {})
{
    // With a deviation of 0 each lifetime is exactly 100 s, far beyond the few seconds a test
    // simulates, so no particle dies midway and upsets a count.
    DataWriter::Parameters parameters{{"lifetimeMean", "100"}, {"lifetimeStddev", "0"}};
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

// Builds the record behind the effects in these tests, with one definition record per entry of
// kinds, in the same order, so index i in GetDefinitions() matches kinds[i].
DataWriter::InstanceRecord EffectRecord(const DataWriter::Parameters& effect,
                                        const std::vector<DataWriter::Parameters>& kinds,
                                        std::uint64_t layer = LayerId)
{
    DataWriter::InstanceRecord record;
    record.object.id = EffectId;
    record.object.componentKind = 5;
    // The rectangle is 40 wide and 20 high about (120, 60). Expected node bounds and start
    // positions below derive from it: an instance moved to (300, 300) spans 20 and 10 to either
    // side, so its lower corner is (280, 290).
    record.object.rectangle = {{100, 50}, {140, 70}};
    record.object.parameters = effect;
    for (const DataWriter::Parameters& kind : kinds)
        record.object.behaviours.push_back(Kind(kind));
    record.layerId = layer;
    return record;
}

// Holds one level with an enabled and a disabled layer, still in its loading state. A test adds an
// effect, finishes loading, then drives frames with Update and bursts with Explode. Tests that
// loop over cases build a level of their own per case, so neither particles nor random state carry
// over.
class ParticleEffectTest : public ::testing::Test {
protected:
    ParticleEffectTest()
    {
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        // Only the enabled layer is kept: tests compare its scene with the node's and spawn
        // instances on it. The disabled one is reached through its id alone.
        m_layer = TestSupport::ReadLayer(m_level, layer);
        DataWriter::LayerRecord disabled;
        disabled.id = DisabledLayerId;
        disabled.disabled = 1;
        TestSupport::ReadLayer(m_level, disabled);
    }

    // Reads the effect's instance; the level has not finished loading.
    ParticleEffectComponent* Add(const DataWriter::Parameters& effect,
                                 const std::vector<DataWriter::Parameters>& kinds, std::uint64_t layer = LayerId)
    {
        // Reading creates the component but does not activate it: until the level finishes loading
        // it has no pool and no render node. An effect added after that gets activated by the
        // level's deferred calls.
        InstanceEntity* instance = TestSupport::ReadInstance(m_level, EffectRecord(effect, kinds, layer));
        return instance->GetParticleEffectComponent();
    }

    // Finishes the level's loading as well, so the effect is active and its pool exists on return.
    // A further effect in the same test goes through Add instead.
    ParticleEffectComponent* AddLoaded(const DataWriter::Parameters& effect,
                                       const std::vector<DataWriter::Parameters>& kinds)
    {
        ParticleEffectComponent* effectComponent = Add(effect, kinds);
        m_level.FinishLoading();
        return effectComponent;
    }

    // How many live particles came from each definition, in list order.
    static std::vector<int> CountByKind(const ParticleEffectComponent& effect)
    {
        // One counter per definition, so an effect without kinds gives an empty vector, which is
        // what the burst case without kinds expects.
        std::vector<int> counts(static_cast<std::size_t>(effect.GetDefinitions().GetCount()), 0);
        // Matching is by definition pointer and does not ask whether the particle is alive. It
        // gives the live count in the burst test because nothing dies there and a slot never used
        // matches no definition.
        for (const Particle& particle : effect.GetParticles()) {
            for (int i = 0; i < effect.GetDefinitions().GetCount(); ++i)
                counts[static_cast<std::size_t>(i)] += particle.GetDefinition() == effect.GetDefinitions().Get(i);
        }
        return counts;
    }

    // Declared before the level, which is given its address: members are built in this order and
    // destroyed in reverse, so the host outlives the level.
    TestSupport::FakeLevelHost m_host{nullptr};
    App::LevelRuntime m_level{nullptr, &m_host};
    App::LevelLayerEntity* m_layer = nullptr;
};

TEST_F(ParticleEffectTest, ActivatesAfterLoadingWithDefaultsAPoolAndANode)
{
    DataWriter::InstanceRecord record = EffectRecord({}, {{}, {{"spawnPriority", "2"}}});
    // Differs from the depth a record has by itself, so the node's depth at the end of the test
    // must have come from the instance.
    record.object.depth = 4;
    // Only the definition records count as kinds.
    record.object.behaviours.insert(record.object.behaviours.begin() + 1, {0, {}, "SomethingElse", ""});
    ParticleEffectComponent* effect = TestSupport::ReadInstance(m_level, record)->GetParticleEffectComponent();
    ASSERT_NE(effect, nullptr);
    // Before loading ends the component exists but is inert: no node to draw and no slot to spawn
    // into.
    EXPECT_FALSE(effect->IsActive());
    EXPECT_EQ(effect->GetRenderNode(), nullptr);
    EXPECT_TRUE(effect->GetParticles().empty());

    m_level.FinishLoading();
    ASSERT_TRUE(effect->IsActive());
    EXPECT_TRUE(effect->IsEmitting());
    EXPECT_FALSE(effect->IsAdditive());
    EXPECT_EQ(effect->GetMaxParticles(), 200);
    EXPECT_EQ(effect->GetExplosionSize(), 200);
    EXPECT_EQ(effect->GetParticlesPerSecond(), 6.0f);
    // The interval is the reciprocal of the rate: 6 particles a second are 1/6 s apart.
    EXPECT_EQ(effect->GetEmissionInterval(), 1.0f / 6.0f);
    EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);
    EXPECT_EQ(effect->GetDefinitions().GetCount(), 2);
    // The first kind gives no spawnPriority and counts as 1, the second asks for 2, so the total
    // is 1 + 2 = 3.
    EXPECT_EQ(effect->GetDefinitions().GetTotalPriority(), 3.0f);
    EXPECT_EQ(effect->GetParticles().size(), 200u);
    // Each slot owns four vertices: 200 slots make 800, with slot i at 4i to 4i + 3.
    ASSERT_EQ(effect->GetVertices().size(), 800u);
    // The last vertex of the last slot shows that the whole buffer was initialised. Unused quads
    // are parked at -9990 on both axes, far from anything a camera here would show.
    const App::ParticleVertex& fresh = effect->GetVertices()[799];
    EXPECT_EQ(fresh.x, -9990.0f);
    EXPECT_EQ(fresh.y, -9990.0f);
    EXPECT_EQ(fresh.u, 0.0f);
    EXPECT_EQ(fresh.a, 1.0f);
    EXPECT_EQ(effect->GetQuadCount(), 0);

    const TorvRenderer::RenderNode* node = effect->GetRenderNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetScene(), m_layer->GetRenderScene());
    // With no particle alive the node's bounds are just the instance's rectangle.
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(100, 50));
    EXPECT_EQ(node->GetBounds().upperBound, b2Vec2(140, 70));
    EXPECT_EQ(node->GetDepth(), 4);
}

TEST_F(ParticleEffectTest, ParametersSetTheEffect)
{
    ParticleEffectComponent* effect = AddLoaded({{"emitting", "0"},
                                                 {"additive", "1"},
                                                 {"maxParticles", "10"},
                                                 {"explosionSize", "3"},
                                                 {"particlesPerSecond", "2"}},
                                                {});
    EXPECT_FALSE(effect->IsEmitting());
    EXPECT_TRUE(effect->IsAdditive());
    EXPECT_EQ(effect->GetMaxParticles(), 10);
    EXPECT_EQ(effect->GetExplosionSize(), 3);
    EXPECT_EQ(effect->GetEmissionInterval(), 0.5f);
    // 10 slots of four vertices each.
    EXPECT_EQ(effect->GetVertices().size(), 40u);

    ParticleEffectComponent* sized = Add({{"maxParticles", "12"}}, {});
    // The level has already finished loading, so this second effect is activated by running the
    // deferred calls by hand, without a frame that would also advance it.
    m_level.RunDeferredCalls();
    EXPECT_EQ(sized->GetExplosionSize(), 12) << "defaults to the pool size";
}

// Live particles after each frame of a stream of long-lived particles.
TEST_F(ParticleEffectTest, TheStreamSpawnsWhatIsOwedEachFrame)
{
    // The expected counts follow from an accumulator that starts at 0, gains the step each frame,
    // and pays one interval per particle while it is above 0. At rate 2 the interval is 0.5 s:
    // frame one has 0.25 and spawns, leaving -0.25; frame two reaches exactly 0 and spawns
    // nothing; frame three has 0.25 again and spawns the second.
    const struct {
        const char* name;
        DataWriter::Parameters effect;
        float step;
        std::vector<int> liveAfterEachFrame;
    } cases[] = {
        {"one every other frame", {{"particlesPerSecond", "2"}}, 0.25f, {1, 1, 2, 2, 3, 3}},
        {"one a frame", {{"particlesPerSecond", "4"}}, 0.25f, {1, 2, 3, 4}},
        {"two a frame", {{"particlesPerSecond", "8"}}, 0.25f, {2, 4, 6}},
        {"one long frame owes four", {{"particlesPerSecond", "4"}}, 1.0f, {4, 8}},
        {"a full pool takes no more", {{"particlesPerSecond", "8"}, {"maxParticles", "3"}}, 0.25f, {2, 3, 3, 3}},
        {"no stream at rate 0", {{"particlesPerSecond", "0"}}, 0.25f, {0, 0}},
        {"no stream at a negative rate", {{"particlesPerSecond", "-5"}}, 0.25f, {0, 0}},
        {"no stream when not emitting", {{"emitting", "0"}, {"particlesPerSecond", "8"}}, 0.25f, {0, 0}},
        {"an empty pool shows nothing", {{"maxParticles", "0"}}, 0.25f, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeLevelHost host(nullptr);
        App::LevelRuntime level(nullptr, &host);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        TestSupport::ReadLayer(level, layer);
        ParticleEffectComponent* effect =
            TestSupport::ReadInstance(level, EffectRecord(c.effect, {LongLived()}))->GetParticleEffectComponent();
        // Activation happens here, before the first Update, so the first frame's step already
        // counts towards the stream.
        level.FinishLoading();
        for (std::size_t frame = 0; frame < c.liveAfterEachFrame.size(); ++frame) {
            level.Update(Step(c.step));
            EXPECT_EQ(effect->GetLiveCount(), c.liveAfterEachFrame[frame]) << "frame " << frame;
            // Quads are rewritten in the same update that spawns and ages the particles, so the
            // two counts never differ after a frame.
            EXPECT_EQ(effect->GetQuadCount(), effect->GetLiveCount());
        }
        // A stopped stream gathers no debt. Had the accumulator run on for such an effect,
        // switching the stream on later would release a backlog at once.
        if (!effect->IsEmitting() || effect->GetParticlesPerSecond() <= 0.0f) {
            EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);
        }
    }
}

TEST_F(ParticleEffectTest, AtTheDefaultRateTheFirstComesAtOnceThenOneEveryTenFrames)
{
    ParticleEffectComponent* effect = AddLoaded({}, {LongLived()});
    std::vector<int> framesWithASpawn;
    int live = 0;
    // 60 frames of 1/60 s make one second. The first frame already leaves the accumulator above 0
    // and spawns, and the next spawns fall near frames 11, 21, 31, 41 and 51, six in all.
    for (int frame = 1; frame <= 60; ++frame) {
        m_level.Update(Step(1.0f / 60.0f));
        if (effect->GetLiveCount() > live)
            framesWithASpawn.push_back(frame);
        live = effect->GetLiveCount();
    }
    ASSERT_EQ(framesWithASpawn.size(), 6u);
    EXPECT_EQ(framesWithASpawn.front(), 1);
    for (std::size_t i = 1; i < framesWithASpawn.size(); ++i) {
        const int gap = framesWithASpawn[i] - framesWithASpawn[i - 1];
        // Ten frames fill the interval of 1/6 s, but neither 1/60 nor 1/6 is exact in a float, so
        // the summed time may cross 0 a frame late.
        EXPECT_TRUE(gap == 10 || gap == 11) << gap;
    }
}

// Each new particle is advanced by the time it is owed, so a stream stays
// even however long the frame.
TEST_F(ParticleEffectTest, StreamedParticlesStartAtTheAgeTheyAreOwed)
{
    ParticleEffectComponent* effect = AddLoaded({{"particlesPerSecond", "4"}}, {LongLived()});
    m_level.Update(Step(1.0f));
    const std::vector<Particle>& pool = effect->GetParticles();
    // The accumulator stands at 1.0 when the first particle is spawned and drops by the interval
    // of 0.25 for each, and every particle takes the value it finds as its age: 1.0, 0.75, 0.5,
    // 0.25. At 0 nothing more is owed, so slot 4 stays empty.
    EXPECT_EQ(pool[0].GetAge(), 1.0f);
    EXPECT_EQ(pool[1].GetAge(), 0.75f);
    EXPECT_EQ(pool[2].GetAge(), 0.5f);
    EXPECT_EQ(pool[3].GetAge(), 0.25f);
    EXPECT_FALSE(pool[4].IsAlive());
    EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);
}

TEST_F(ParticleEffectTest, AFullPoolDropsWhatIsDueAndKeepsThePhase)
{
    ParticleEffectComponent* effect =
        AddLoaded({{"particlesPerSecond", "8"}, {"maxParticles", "2"}}, {LongLived()});
    // Two intervals of 0.125 s fit into this step, so both slots fill and the accumulator ends on
    // exactly 0.
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);
    // 0.25 s owes two more: no slot, so Mod(0.25, 0.125) - 0.125.
    m_level.Update(Step(0.25f));
    // Without the modulo the unpaid time would pile up while the pool is full, and a freed slot
    // would be met by a flood of overdue particles. The result lies between minus one interval and
    // 0, so the stream carries on in step.
    EXPECT_EQ(effect->GetEmissionAccumulator(), -0.125f);
    m_level.Update(Step(0.3f));
    // -0.125 + 0.3 = 0.175, of which 0.05 is left after one whole interval, and one interval is
    // taken off again. The step 0.3 is not exact in a float, hence the tolerance.
    EXPECT_FLOAT_EQ(effect->GetEmissionAccumulator(), 0.05f - 0.125f);
    EXPECT_EQ(effect->GetLiveCount(), 2);
}

TEST_F(ParticleEffectTest, AParticleThatDiesFreesItsSlotForTheSamePass)
{
    ParticleEffectComponent* effect =
        AddLoaded({{"particlesPerSecond", "4"}}, {{{"lifetimeMean", "0.5"}, {"lifetimeStddev", "0"}}});
    // One particle is due each frame and lives 0.5 s. In frame two the first is exactly 0.5 old
    // and still counts, so death needs an age beyond the lifetime. In frame three it reaches 0.75
    // and dies, and the particle due then takes slot 0 in the same update. Were slots freed only
    // for the next frame, the count would dip.
    const std::vector<int> live{1, 2, 2, 2, 2};
    for (const int expected : live) {
        m_level.Update(Step(0.25f));
        EXPECT_EQ(effect->GetLiveCount(), expected);
    }
    // Slot 0 has been refilled: its particle is younger than slot 1's.
    EXPECT_LT(effect->GetParticles()[0].GetAge(), effect->GetParticles()[1].GetAge());
}

TEST_F(ParticleEffectTest, BurstsSpawnTheMinimumsFirstThenPickedKinds)
{
    // The expected lists count all particles of each kind after the burst, those already alive
    // included. In the second case priority 0 keeps the first kind from being picked, which makes
    // the random part predictable: the minimums take 3 + 4 = 7 of the ten, and the remaining 3 all
    // go to the second kind, giving {3, 7}.
    const struct {
        const char* name;
        DataWriter::Parameters effect;
        std::vector<DataWriter::Parameters> kinds;
        int alreadyAlive;
        int count;
        std::vector<int> spawnedByKind;
    } cases[] = {
        {"minimums 3 and 4, five asked: 3 and 2, none picked",
         {},
         {LongLived({{"explosionMinSpawn", "3"}}), LongLived({{"explosionMinSpawn", "4"}})},
         0,
         5,
         {3, 2}},
        {"minimums 3 and 4, ten asked: 3, 4, then 3 picked",
         {},
         {LongLived({{"explosionMinSpawn", "3"}, {"spawnPriority", "0"}}), LongLived({{"explosionMinSpawn", "4"}})},
         0,
         10,
         {3, 7}},
        {"0 asks for the explosion size", {{"explosionSize", "6"}}, {LongLived()}, 0, 0, {6}},
        {"whose default is the pool size", {{"maxParticles", "9"}}, {LongLived()}, 0, 0, {9}},
        {"a burst beyond the free slots is cut short", {{"maxParticles", "8"}}, {LongLived()}, 5, 10, {8}},
        {"live particles are passed over by the minimums",
         {{"maxParticles", "8"}},
         {LongLived({{"explosionMinSpawn", "4"}})},
         6,
         4,
         {8}},
        {"a negative count spawns nothing", {}, {LongLived()}, 0, -3, {0}},
        {"without kinds nothing spawns", {}, {}, 0, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeLevelHost host(nullptr);
        App::LevelRuntime level(nullptr, &host);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        TestSupport::ReadLayer(level, layer);
        DataWriter::Parameters effectParameters = c.effect;
        // With the stream off, every particle counted comes from a burst, and the frame below
        // cannot add one of its own.
        effectParameters.push_back({"emitting", "0"});
        ParticleEffectComponent* effect =
            TestSupport::ReadInstance(level, EffectRecord(effectParameters, c.kinds))->GetParticleEffectComponent();
        level.FinishLoading();
        // The first burst fills slots from the front, so these particles are in slots 0 to
        // alreadyAlive - 1, where the loop at the end looks for them.
        if (c.alreadyAlive > 0)
            effect->Explode(c.alreadyAlive);
        std::vector<float> agesBefore;
        for (const Particle& particle : effect->GetParticles())
            agesBefore.push_back(particle.GetAge());
        // Ages the earlier particles to 0.5 s, which tells them apart from those of the second
        // burst, which start at 0. A burst that overwrote a live slot would show as an age of 0.
        level.Update(Step(0.5f));

        effect->Explode(c.count);
        int total = 0;
        for (const int spawned : CountByKind(*effect))
            total += spawned;
        EXPECT_EQ(CountByKind(*effect), c.spawnedByKind);
        EXPECT_EQ(effect->GetQuadCount(), total);
        EXPECT_EQ(effect->GetLiveCount(), total);
        // Bursts stand apart from the stream: they neither spend nor add to the time it is owed.
        EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);
        // The earlier particles went on ageing undisturbed.
        for (int i = 0; i < c.alreadyAlive; ++i)
            EXPECT_EQ(effect->GetParticles()[static_cast<std::size_t>(i)].GetAge(), 0.5f);
    }
}

TEST_F(ParticleEffectTest, ABurstWritesItsQuadsAtOnceAndGrowsTheNode)
{
    ParticleEffectComponent* effect = AddLoaded(
        {{"emitting", "0"}},
        {LongLived({{"velocityMean", "0"}, {"velocityStddev", "0"}, {"sizeX", "100"}, {"sizeY", "100"}})});
    // No Update follows in this test, so what is checked below was written by the burst itself:
    // quads, live bounds and node bounds.
    effect->Explode(2);
    EXPECT_EQ(effect->GetParticles()[0].GetAge(), 0.0f);
    EXPECT_EQ(effect->GetQuadCount(), 2);
    EXPECT_NE(effect->GetVertices()[0].x, -9990.0f);
    // Vertex 8 is the first of the third quad. Two particles use vertices 0 to 7, so it is still
    // parked.
    EXPECT_EQ(effect->GetVertices()[8].x, -9990.0f);
    // A 100 x 100 quad about (120, 60), turned anyhow, reaches at least 50 out.
    const b2AABB node = effect->GetRenderNode()->GetBounds();
    // However the quad is turned, its box extends between 50 and about 70.7 from the centre: 120 -
    // 50 = 70 on the left and 60 + 50 = 110 at the top. The start angle is drawn at random, so
    // only the smaller reach can be asserted.
    EXPECT_LE(node.lowerBound.x, 70.0f);
    EXPECT_GE(node.upperBound.y, 110.0f);
    // The instance's own left edge is at 100, to the right of the quads, so the node's left edge
    // comes from the particles alone.
    EXPECT_EQ(node.lowerBound.x, effect->GetLiveBounds().lowerBound.x);
}

TEST_F(ParticleEffectTest, ADisabledInstanceFreezesItsParticlesAndTheStream)
{
    ParticleEffectComponent* effect = AddLoaded({{"particlesPerSecond", "2"}}, {LongLived()});
    InstanceEntity* instance = effect->GetInstance();
    // One particle is spawned at age 0.25, and the accumulator goes from 0.25 to 0.25 - 0.5 =
    // -0.25. The disabled frame must leave both numbers as they are.
    m_level.Update(Step(0.25f));
    instance->SetDisabled(true);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetParticles()[0].GetAge(), 0.25f);
    EXPECT_EQ(effect->GetEmissionAccumulator(), -0.25f);
    instance->SetDisabled(false);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetParticles()[0].GetAge(), 0.5f);
    // -0.25 + 0.25 = 0. Had the disabled frame counted, a second particle would have been due by
    // now.
    EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);

    // A disabled layer freezes its instances too.
    ParticleEffectComponent* frozen = Add({{"particlesPerSecond", "2"}}, {LongLived()}, DisabledLayerId);
    frozen->Explode(1);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(frozen->GetParticles()[0].GetAge(), 0.0f);
    // A running stream at rate 2 would stand at 0.25 - 0.5 = -0.25 after this frame, so 0 shows
    // that no time was taken in.
    EXPECT_EQ(frozen->GetEmissionAccumulator(), 0.0f);
}

TEST_F(ParticleEffectTest, AHiddenInstanceKeepsSimulating)
{
    ParticleEffectComponent* effect = AddLoaded({{"particlesPerSecond", "4"}}, {LongLived()});
    effect->GetInstance()->SetVisible(false);
    m_level.Update(Step(0.25f));
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetLiveCount(), 2);
    // Spawned in the first frame at age 0.25 and aged by the second, exactly as for a visible
    // instance. Hiding affects drawing and not the simulation.
    EXPECT_EQ(effect->GetParticles()[0].GetAge(), 0.5f);
}

TEST_F(ParticleEffectTest, OnceNothingLivesAndNothingStreamsUpdatesDoNothing)
{
    ParticleEffectComponent* effect =
        AddLoaded({{"emitting", "0"}}, {{{"lifetimeMean", "0.5"}, {"lifetimeStddev", "0"}}});
    effect->Explode(3);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetLiveCount(), 3);
    // The particles reach 0.75 s, past their lifetime of 0.5. With the stream off as well, the
    // effect has nothing left to advance.
    m_level.Update(Step(0.5f));
    EXPECT_EQ(effect->GetLiveCount(), 0);
    const b2AABB last = effect->GetRenderNode()->GetBounds();

    effect->GetInstance()->SetPosition(500, 500);
    m_level.Update(Step(0.25f));
    // The node keeps its last bounds although the instance has moved. An effect whose stream runs
    // does follow the instance, even when it has no kinds.
    EXPECT_EQ(effect->GetRenderNode()->GetBounds().lowerBound, last.lowerBound);
    EXPECT_EQ(effect->GetEmissionAccumulator(), 0.0f);
}

TEST_F(ParticleEffectTest, WithoutKindsTheStreamRunsButShowsNothing)
{
    // A kind list may be empty without failing the load. Each spawn attempt then finds nothing to
    // choose from.
    ParticleEffectComponent* effect = AddLoaded({{"particlesPerSecond", "2"}}, {});
    EXPECT_EQ(effect->GetDefinitions().GetCount(), 0);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetQuadCount(), 0);
    // Nothing to spawn: the accumulator keeps the stream's phase.
    EXPECT_EQ(effect->GetEmissionAccumulator(), -0.25f);
    // The node still follows the instance's bounds.
    effect->GetInstance()->SetPosition(300, 300);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetRenderNode()->GetBounds().lowerBound, b2Vec2(280, 290));
}

TEST_F(ParticleEffectTest, LiveParticlesStayWhereTheyWereSpawned)
{
    // The start angle of 90 without spin keeps the 2 x 2 quad parallel to the axes, so its box is
    // exactly 1 to each side. At a slanted angle the box would be wider and the bounds below could
    // not be exact.
    ParticleEffectComponent* effect = AddLoaded(
        {{"emitting", "0"}}, {LongLived({{"velocityMean", "0"}, {"velocityStddev", "0"}, {"sizeX", "2"},
                                         {"sizeY", "2"}, {"startAngleMin", "90"}, {"startAngleMax", "90"},
                                         {"angularVelocityMin", "0"}, {"angularVelocityMax", "0"}})});
    effect->Explode(1);
    InstanceEntity* instance = effect->GetInstance();
    instance->SetPosition(1000, 1000);
    instance->SetDepth(-3);
    // Depth reaches the node straight from SetDepth, with no frame in between. The bounds are
    // checked only after the Update.
    EXPECT_EQ(effect->GetRenderNode()->GetDepth(), -3);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(effect->GetParticles()[0].GetStartPosition(), b2Vec2(120, 60));
    // The node spans the moved instance and the particle left behind.
    const b2AABB node = effect->GetRenderNode()->GetBounds();
    // The lower corner is the particle's, (120 - 1, 60 - 1), and the upper one the moved
    // instance's, (1000 + 20, 1000 + 10). Without the union one of the two would be culled
    // wrongly.
    EXPECT_EQ(node.lowerBound, b2Vec2(119, 59));
    EXPECT_EQ(node.upperBound, b2Vec2(1020, 1010));
    // A new particle starts at the instance as it stands now.
    effect->Explode(1);
    EXPECT_EQ(effect->GetParticles()[1].GetStartPosition(), b2Vec2(1000, 1000));
}

TEST_F(ParticleEffectTest, WithoutALayerItSimulatesWithoutANode)
{
    // No layer with id 999 has been read, so there is no scene to put a node into. The calls below
    // must each cope with a null node.
    ParticleEffectComponent* effect = Add({{"particlesPerSecond", "4"}}, {LongLived()}, 999);
    m_level.FinishLoading();
    EXPECT_TRUE(effect->IsActive());
    EXPECT_EQ(effect->GetRenderNode(), nullptr);
    m_level.Update(Step(0.25f));
    effect->Explode(2);
    effect->GetInstance()->SetDepth(2);
    // One particle from the frame at rate 4 and two from the burst.
    EXPECT_EQ(effect->GetLiveCount(), 3);
}

// An instance spawned from a class takes its kinds from the class's record
// and is active as soon as it exists.
TEST_F(ParticleEffectTest, ASpawnedInstanceUsesItsClassesKinds)
{
    // Only the object part of the record is used. The layer id it carried is dropped, since
    // CreateInstance is handed the layer directly.
    DataWriter::SharedObjectRecord classRecord = EffectRecord({{"emitting", "0"}}, {LongLived(), LongLived()}).object;
    classRecord.id = 80;
    App::ClassEntity* classEntity = m_host.AddClass(classRecord);
    m_level.FinishLoading();
    // The level has finished loading, so no later step would activate the effect: it has to be
    // ready when this returns, and the burst below relies on that.
    InstanceEntity* spawned = m_level.CreateInstance(classEntity, m_layer);
    ParticleEffectComponent* effect = spawned->GetParticleEffectComponent();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsActive());
    EXPECT_EQ(effect->GetDefinitions().GetCount(), 2);
    effect->Explode(5);
    EXPECT_EQ(effect->GetLiveCount(), 5);
}

// Values the getters accept that would hang the stream, overflow the pool or
// the quad index table, or throw in the middle of a frame.
TEST_F(ParticleEffectTest, ValuesThatCannotRunEndTheLoadNamingTheParameter)
{
    const struct {
        const char* name;
        DataWriter::Parameters effect;
        DataWriter::Parameters kind;
        const char* refused;
    } cases[] = {
        {"a negative pool", {{"maxParticles", "-1"}}, {}, "maxParticles"},
        {"a pool beyond the quad index table", {{"maxParticles", "16385"}}, {}, "maxParticles"},
        {"an infinite rate", {{"particlesPerSecond", "inf"}}, {}, "particlesPerSecond"},
        {"a NaN rate", {{"particlesPerSecond", "nan"}}, {}, "particlesPerSecond"},
        {"a definition's infinite lifetime", {}, {{"lifetimeMean", "inf"}}, "lifetimeMean"},
        {"a definition's lifetime that can only be 0", {}, {{"lifetimeMean", "0"}, {"lifetimeStddev", "0"}},
         "lifetimeMean"},
        {"a definition's infinite range", {}, {{"thetaMax", "inf"}}, "thetaMax"},
        {"a definition's NaN size", {}, {{"sizeX", "nan"}}, "sizeX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeLevelHost host(nullptr);
        App::LevelRuntime level(nullptr, &host);
        // Outside the try block on purpose: reading must accept these values, and the refusal
        // comes when loading finishes and the effect activates. No layer is read either, as the
        // checks do not depend on one.
        TestSupport::ReadInstance(level, EffectRecord(c.effect, {c.kind}));
        try {
            level.FinishLoading();
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::InvalidDataException& error) {
            const std::string message = error.what();
            // The name is searched with its quotes, so a longer parameter name that merely
            // contains it does not match.
            EXPECT_NE(message.find(std::string("'") + c.refused + "'"), std::string::npos) << message;
            EXPECT_NE(message.find("object 700"), std::string::npos) << message;
        }
    }
}

TEST_F(ParticleEffectTest, TheLargestPoolFillsTheQuadIndexTable)
{
    ParticleEffectComponent* effect = AddLoaded({{"maxParticles", "16384"}, {"emitting", "0"}}, {LongLived()});
    // A count of 0 asks for the explosion size, which defaults to the pool size, so all 16384
    // slots fill at once. Four vertices each make 65536, numbered 0 to 65535.
    effect->Explode(0);
    EXPECT_EQ(effect->GetQuadCount(), ParticleEffectComponent::MaxPoolSize);
    EXPECT_EQ(effect->GetVertices().size(), 65536u);
}

// The level's engine, reseeded, against every draw of two stream particles
// made by hand: the pick, the offsets, the lifetime pair, the depth, theta and
// speed pair, then animation start, start angle and spin. The second particle
// takes the sine halves of both pairs without drawing for them.
TEST_F(ParticleEffectTest, SpawnedParticlesMatchTheLevelsDrawsMadeByHand)
{
    // The ranges are wide so that a draw taken out of order changes a checked value. The angular
    // velocity limits are given in reverse, and the draw by hand takes them as -90 to 90.
    const DataWriter::Parameters kind{{"offsetMinX", "0.2"},        {"offsetMaxX", "0.9"},
                                      {"offsetMinY", "0"},          {"offsetMaxY", "1"},
                                      {"depthMin", "-0.5"},         {"depthMax", "0.5"},
                                      {"velocityMean", "30"},       {"velocityStddev", "5"},
                                      {"lifetimeMean", "2"},        {"lifetimeStddev", "0.5"},
                                      {"thetaMin", "10"},           {"thetaMax", "170"},
                                      {"startAngleMin", "0"},       {"startAngleMax", "360"},
                                      {"angularVelocityMin", "90"}, {"angularVelocityMax", "-90"},
                                      {"animationStartMin", "0"},   {"animationStartMax", "1"}};
    ParticleEffectComponent* effect = AddLoaded({{"particlesPerSecond", "120"}, {"maxParticles", "4"}}, {kind});
    InstanceEntity* instance = effect->GetInstance();
    // A turn together with unequal scales makes the order of operations matter: scaling after
    // rotating, or leaving either out, would give other velocities.
    instance->SetPositionAndRotation(instance->GetPosition(), 30.0f * 0.017453292f);
    instance->SetScale(2.0f, 0.5f);
    const b2AABB bounds = instance->GetBounds();
    const b2Rot rot = instance->GetRot();

    constexpr std::uint32_t Seed = 20240601;
    // Seeded after loading and straight before the frame, so that draws made earlier cannot shift
    // the sequence.
    m_level.GetRandom().seed(Seed);
    // 1/60 s at an interval of 1/120 s owes exactly two particles, which is the pair needed to see
    // both the cosine and the sine half.
    m_level.Update(Step(1.0f / 60.0f));
    ASSERT_EQ(effect->GetLiveCount(), 2);

    std::mt19937 hand(Seed);
    const auto uniform = [&hand](float min, float max) {
        for (;;) {
            const float fraction = static_cast<float>(static_cast<std::uint32_t>(hand())) / 4294967296.0f;
            // A 32-bit draw near the top rounds up to 2^32 as a float: 4294967295 gives a fraction
            // of 1 and a result equal to max. Such a result is thrown away and drawn again, which
            // keeps the range half open and uses up one more number.
            const float result = fraction * (max - min) + min;
            if (result < max)
                return result;
        }
    };
    struct Pair {
        float rho = 0;
        float u1 = 0;
    };
    const auto newPair = [&uniform] {
        Pair pair;
        pair.u1 = uniform(0, 1);
        // This is the Box-Muller transform. The uniform draw stays below 1, so the logarithm's
        // argument stays above 0 and rho is finite.
        pair.rho = std::sqrt(-2.0f * std::log(1.0f - uniform(0, 1)));
        return pair;
    };
    const float twoPi = 2.0f * 3.14159265f;
    // Both pairs live outside the loop because the second particle reuses them. Lifetime and speed
    // each keep their own pair; sharing one would change the values and the number of draws.
    Pair lifetimePair;
    Pair speedPair;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const bool cosine = i == 0;
        // Drawn and discarded: with a single kind the outcome is fixed, but the number is still
        // taken from the engine, and leaving it out would shift everything after it.
        uniform(0, 1);  // the pick among one kind
        const float u = uniform(0.2f, 0.9f);
        const float w = uniform(0, 1);
        if (cosine)
            lifetimePair = newPair();
        const float lifetime =
            lifetimePair.rho * (cosine ? std::cos(twoPi * lifetimePair.u1) : std::sin(twoPi * lifetimePair.u1)) *
                0.5f +
            2.0f;
        const float z = uniform(-0.5f, 0.5f);
        const float phi = uniform(10, 170) * 0.017453292f;
        if (cosine)
            speedPair = newPair();
        const float speed =
            speedPair.rho * (cosine ? std::cos(twoPi * speedPair.u1) : std::sin(twoPi * speedPair.u1)) * 5.0f + 30.0f;
        const float animationStart = uniform(0, 1);
        const float startAngle = uniform(0, 360);
        const float spin = uniform(-90, 90);

        // The offsets go from 0..1 to -1..1 about the centre, are turned with the instance and
        // mapped back to fractions of its bounds. For u = 1, w = 0.5 and 30 degrees, a = 1 and b =
        // 0 give fx = 0.933 and fy = 0.75.
        const float a = 2 * u - 1;
        const float b = 2 * w - 1;
        const float fx = 0.5f + 0.5f * (rot.c * a - rot.s * b);
        const float fy = 0.5f + 0.5f * (rot.s * a + rot.c * b);
        const b2Vec2 start((1 - fx) * bounds.lowerBound.x + fx * bounds.upperBound.x,
                           (1 - fy) * bounds.lowerBound.y + fy * bounds.upperBound.y);
        // The depth draw is the z part of a unit direction, so the planar part has length sqrt(1 -
        // z * z): for z = 0.5 about 0.866 of the speed remains in the plane.
        const float planar = std::sqrt(1 - z * z);
        const b2Vec2 flat(std::cos(phi) * planar * speed * 2.0f, std::sin(phi) * planar * speed * 0.5f);
        const b2Vec2 velocity(rot.c * flat.x - rot.s * flat.y, rot.s * flat.x + rot.c * flat.y);

        const Particle& particle = effect->GetParticles()[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(particle.GetStartPosition().x, start.x);
        EXPECT_FLOAT_EQ(particle.GetStartPosition().y, start.y);
        EXPECT_FLOAT_EQ(particle.GetLifetime(), lifetime);
        EXPECT_FLOAT_EQ(particle.GetVelocity().x, velocity.x);
        EXPECT_FLOAT_EQ(particle.GetVelocity().y, velocity.y);
        EXPECT_FLOAT_EQ(particle.GetAnimationStart(), animationStart);
        // The instance's 30 degrees are added to the drawn angle. The spin since birth is not in
        // this value, although the particle is already a frame old.
        EXPECT_FLOAT_EQ(particle.GetAngle(), startAngle + 30.0f);
        EXPECT_FLOAT_EQ(particle.GetAngularVelocity(), spin);
        EXPECT_FLOAT_EQ(particle.GetAge(), i == 0 ? 1.0f / 60.0f : 1.0f / 120.0f);
    }
    // Engines compare equal only if their whole state matches, so this also catches a surplus draw
    // whose value was never used.
    EXPECT_EQ(m_level.GetRandom(), hand) << "no draw more or less than by hand";
}

}  // namespace
