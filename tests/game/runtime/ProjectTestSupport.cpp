/*
 * Supplies what the project runtime tests run on: a temporary resource folder, an application
 * whose audio managers only write to a log, ready-made project and level records, and a behaviour
 * that logs what happens to it. Records go to disk through MediaFolder, and the runtime under test
 * reads them back. Levels from LoggedLevel name the FrameLog behaviour, so the factory from
 * MakeFrameLogFactory has to be registered under that name to create it. The logs belong to the
 * test and are held by reference, so they must outlive the behaviours and audio managers that
 * write to them.
 */
#include "ProjectTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/IRenderNodeDelegate.h"
#include "engine/renderer/RenderNode.h"
#include "game/components/BehaviourComponent.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/ParameterSet.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "support/GlTestContext.h"
#include "tools/datawriter/GzipFile.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <stdexcept>

namespace ProjectTest {

const TorvUtil::TimeStep FrameStep(1.0f / 60.0f, 1, 1.0f / 60.0f);
// LoggedLevel writes this name into the level and tests register the factory under it; the two
// must match exactly.
const char* const FrameLogType = "FrameLog";

namespace {

// The one layer of every logged level. The layer record and the instances placed on it both use
// this id, which is how they are tied together.
constexpr std::uint64_t LayerId = 10;

// Each percent sign becomes a random hex digit, so tests running at the same time get folders of
// their own.
boost::filesystem::path MakeTemporaryFolder()
{
    const boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("nestwarden-project-%%%%-%%%%");
    boost::filesystem::create_directories(path);
    return path;
}

// Logs its name with "activate", "update", "draw" or "gone" as each happens, so a test can compare
// the order of events across levels. If its parameters ask for it, it also starts a level change
// from inside an update.
class FrameLogBehaviour : public App::BehaviourComponent, private TorvRenderer::IRenderNodeDelegate {
public:
    FrameLogBehaviour(App::LevelRuntime* level, App::InstanceEntity* instance, App::SharedBehaviourData* data,
                      Log& log)
        : BehaviourComponent(level, instance, data), m_log(log)
    {
        // Only queued here: OnActivate runs when the level makes its deferred calls, so a
        // behaviour that was just created has logged nothing yet.
        level->AddDeferredCall([this] { OnActivate(); }, 0);
    }
    // The base class is still whole while this body runs, so the name can still be read from the
    // parameters.
    ~FrameLogBehaviour() override { Record("gone"); }

private:
    void OnActivate()
    {
        GetLevelRuntime()->AddUpdateHandler([this](const TorvUtil::TimeStep&) { OnUpdate(); }, 0, false);
        // Far larger than any view, so that every draw of the level reaches it.
        const b2AABB everywhere{{-1.0e5f, -1.0e5f}, {1.0e5f, 1.0e5f}};
        m_node = std::make_unique<TorvRenderer::RenderNode>(GetInstance()->GetLayer()->GetRenderScene(),
                                                            everywhere, 0);
        // From here on, drawing the node calls Render, which logs "draw".
        m_node->SetDelegate(this);
        Record("activate");
    }

    void OnUpdate()
    {
        Record("update");
        // The count is raised before the comparison, so the first update is number 1 and the
        // default of 0 never matches. With changeAt 3, updates 1 and 2 return here, update 3 asks
        // for the change and later ones return again. The line is logged before this, so the
        // update that asks is in the log too.
        if (++m_updates != GetParameters().GetInt("changeAt", 0)) {
            return;
        }
        App::ProjectRuntime* project = GetLevelRuntime()->GetProjectRuntime();
        if (project == nullptr) {
            throw std::logic_error("the level has no project runtime");
        }
        const App::ParameterSet& parameters = GetParameters();
        // The parameter holds channels from 0 to 255, while GotoLevel takes 0 to 1. The default
        // {0, 0, 0, 255} becomes {0, 0, 0, 1}, opaque black.
        const App::ParameterSet::Colour colour = parameters.GetColour("changeColour", {0, 0, 0, 255});
        project->GotoLevel(parameters.GetEntityId("changeTo"), false, parameters.GetFloat("fadeOut", 0.35f),
                           parameters.GetFloat("fadeIn", 0.35f),
                           {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f});
    }

    void Render(TorvRenderer::Renderer*) override { Record("draw"); }

    void Record(const std::string& what) { m_log.push_back(GetParameters().GetString("name", "") + " " + what); }

    Log& m_log;
    int m_updates = 0;
    std::unique_ptr<TorvRenderer::RenderNode> m_node;
};

// Hands the same log to every behaviour it creates, so lines from different levels end up in one
// sequence.
class FrameLogFactory : public App::BehaviourComponentFactory {
public:
    explicit FrameLogFactory(Log& log) : m_log(log) {}
    App::BehaviourComponent* Create(App::LevelRuntime* level, App::InstanceEntity* instance,
                                    App::SharedBehaviourData* data) override
    {
        return new FrameLogBehaviour(level, instance, data, m_log);
    }

private:
    Log& m_log;
};

DataWriter::InstanceRecord Placed(std::uint64_t id, std::uint64_t kind)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.componentKind = kind;
    // A 20 by 20 square around (160, 120), the middle of the 320 by 240 levels that LevelNamed
    // makes.
    record.object.rectangle = {{150.0f, 110.0f}, {170.0f, 130.0f}};
    record.layerId = LayerId;
    return record;
}

}  // namespace

MediaFolder::MediaFolder()
    : m_root(MakeTemporaryFolder()), m_resources(m_root / "game"), m_user(m_root / "user")
{
    // Making the levels folder makes Media as well, where the project file goes. Other folders
    // appear when WriteRaw needs them or a test creates them.
    boost::filesystem::create_directories(m_resources / "Media" / "Levels");
    boost::filesystem::create_directories(m_user);
}

MediaFolder::~MediaFolder()
{
    // With an error code, a failed removal leaves the folder behind instead of throwing out of a
    // destructor.
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_root, ignored);
}

boost::filesystem::path MediaFolder::Path(const std::string& relative) const
{
    return m_resources / relative;
}

// Turns a full path under the resource folder into one such as "Media/Samples/jump.wav", so
// expected log lines do not depend on the random folder name. A path outside that folder is
// returned unchanged and so stands out in a log.
std::string MediaFolder::Relative(const std::string& path) const
{
    const std::string prefix = m_resources.string() + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

void MediaFolder::WriteProject(const DataWriter::ProjectFile& project) const
{
    DataWriter::WriteProjectFile(Path("Media/project.pgame"), project);
}

void MediaFolder::WriteLevel(const std::string& fileName, const DataWriter::LevelFile& level) const
{
    DataWriter::WriteLevelFile(Path("Media/Levels/" + fileName), level);
}

void MediaFolder::WriteRaw(const std::string& relative, const std::string& bytes) const
{
    const boost::filesystem::path path = Path(relative);
    boost::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the bytes exactly as given, and truncation stops a longer file from an
    // earlier case leaving its tail behind.
    std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a failed write to light at once; otherwise the test would go on with a
    // short file and blame the reader.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void MediaFolder::WriteGzip(const std::string& relative, const std::string& bytes) const
{
    WriteRaw(relative, DataWriter::GzipCompress(bytes));
}

void RecordingSound::Load(const std::string& name, const std::string& path)
{
    m_log.push_back("load " + name + " " + m_folder.Relative(path));
}

bool RecordingMusic::Play(const std::string& path, bool loop)
{
    // Nothing is opened and success is reported, so tests can name music files that were never
    // written.
    m_log.push_back("play " + m_folder.Relative(path) + (loop ? " looped" : " once"));
    return true;
}

std::unique_ptr<TorvAudio::ISoundManager> TestServices::CreateSoundManager(TorvEngine::Application*)
{
    // Null stands for an application without sound, which the runtime has to cope with; the music
    // manager below follows the same switch.
    return m_withAudio ? std::make_unique<RecordingSound>(m_log, m_folder) : nullptr;
}

std::unique_ptr<TorvAudio::IMusicManager> TestServices::CreateMusicManager(TorvEngine::Application*)
{
    return m_withAudio ? std::make_unique<RecordingMusic>(m_log, m_folder) : nullptr;
}

std::unique_ptr<TorvEngine::Application> MakeApplication(const MediaFolder& folder, Log& audioLog,
                                                         std::unique_ptr<TorvEngine::IGameHooks> game,
                                                         bool withAudio)
{
    // The GL context is made current first, since textures can be created only while there is one.
    TestSupport::ActivateGlTestContext();
    auto application = std::make_unique<TorvEngine::Application>(
        std::make_unique<TestServices>(audioLog, folder, withAudio), std::move(game));
    application->Initialise(ScreenSide, ScreenSide, folder.Resources().string(), folder.User().string());
    return application;
}

std::unique_ptr<App::BehaviourComponentFactory> MakeFrameLogFactory(Log& log)
{
    return std::make_unique<FrameLogFactory>(log);
}

DataWriter::ProjectRecord ProjectNaming(std::uint64_t startLevel)
{
    return {1, {{"startLevel", std::to_string(startLevel)}}};
}

DataWriter::LevelRecord LevelNamed(std::uint64_t id, const std::string& name, std::uint64_t music)
{
    DataWriter::LevelRecord level;
    level.id = id;
    level.parameters = {{"prettyName", name}};
    // Zero leaves the parameter out altogether instead of writing "0", which gives a level that
    // names no music.
    if (music != 0) {
        level.parameters.push_back({"music", std::to_string(music)});
    }
    level.fileName = name + ".plevel";
    level.width = 320.0f;
    level.height = 240.0f;
    return level;
}

DataWriter::LevelFile LoggedLevel(const DataWriter::LevelRecord& level, const std::string& name, int changeAt,
                                  std::uint64_t changeTo, const DataWriter::Parameters& change)
{
    DataWriter::LevelFile file;
    file.level = level;
    DataWriter::LayerRecord layer;
    layer.id = LayerId;
    file.layers = {layer};
    // Ids come from the level's own: level 100 gets instances 1001 and 1002 and behaviour 1003.
    // The offsets stay below ten, so levels with different ids never share one.
    DataWriter::InstanceRecord logged = Placed(level.id * 10 + 2, 0);
    DataWriter::Parameters parameters = {{"name", name}};
    // Without a positive changeAt none of the change parameters are written and the behaviour only
    // logs. The extra entries in change can set the fade times and the colour.
    if (changeAt > 0) {
        parameters.push_back({"changeAt", std::to_string(changeAt)});
        parameters.push_back({"changeTo", std::to_string(changeTo)});
        parameters.insert(parameters.end(), change.begin(), change.end());
    }
    logged.object.behaviours = {{level.id * 10 + 3, parameters, FrameLogType, ""}};
    // The logged instance comes last, after a plain one without behaviours, so its record is what
    // the end of the file holds.
    file.instances = {Placed(level.id * 10 + 1, 4), logged};
    return file;
}

}  // namespace ProjectTest
