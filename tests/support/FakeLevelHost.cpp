/*
 * Backs level tests with a small host: factories come from a map, texture groups are read from
 * disk, and classes are built from bytes written on the spot. One texture group is kept at a time
 * and each load is counted, so a test can tell a cached answer from a fresh read.
 */
#include "support/FakeLevelHost.h"

#include "engine/core/BinaryReader.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/model/ClassEntity.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ClassRecordWriter.h"

namespace TestSupport {

FakeLevelHost::FakeLevelHost(TorvEngine::Application* application) : m_runtime(application, nullptr)
{
}

FakeLevelHost::~FakeLevelHost() = default;

App::BehaviourComponentFactory* FakeLevelHost::FindBehaviourFactory(const std::string& name)
{
    const auto found = m_factories.find(name);
    return found != m_factories.end() ? found->second.get() : nullptr;
}

const std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>& FakeLevelHost::GetTextureGroup(
    const std::string& key, const std::string& file)
{
    // Only the key decides; on a match the file name is ignored.
    if (key == m_textureGroupKey) {
        return m_textureGroup;
    }
    m_textureGroupKey = key;
    // Callers hold a reference to this one vector, so loading another group changes what they see
    // through it.
    m_textureGroup.clear();
    ++m_textureGroupLoads;
    const std::unique_ptr<TorvUtil::BinaryReader> reader =
        TorvUtil::OpenReader(m_runtime.GetMediaPath("Media/Texture Groups/" + file));
    // The header is read only to move past it to the count.
    char header[16];
    reader->Read(header, sizeof header);
    const std::int32_t count = reader->ReadInt32();
    for (std::int32_t i = 0; i < count; ++i) {
        m_textureGroup.push_back(std::make_shared<TorvRenderer::OpenGLESTexture2D>(*reader));
    }
    return m_textureGroup;
}

void FakeLevelHost::AddBehaviourFactory(const std::string& name,
                                        std::unique_ptr<App::BehaviourComponentFactory> factory)
{
    m_factories[name] = std::move(factory);
}

App::ClassEntity* FakeLevelHost::AddClass(const DataWriter::SharedObjectRecord& record)
{
    // The record is written out and read back, so the class is built by its binary reading
    // constructor.
    DataWriter::BinaryWriter writer;
    DataWriter::WriteClassRecord(writer, record);
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    auto* classEntity = new App::ClassEntity(&m_runtime, *reader);
    m_runtime.Add(classEntity);
    m_runtime.RegisterEntity(classEntity);
    return classEntity;
}

}  // namespace TestSupport
