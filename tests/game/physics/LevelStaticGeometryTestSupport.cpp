/*
 * Provides the backdrop tests with a recording texture host, registered layers, section bytes and
 * one-pixel textures, using the data writer so that tests need not spell out each record.
 */
#include "LevelStaticGeometryTestSupport.h"

#include "engine/core/BinaryReader.h"
#include "game/model/LevelLayerEntity.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"

namespace BackdropTest {

const TextureList& TextureGroupHost::GetTextureGroup(const std::string& key, const std::string& file)
{
    // Each call is logged, and the same group is returned whatever the key or file, so tests check
    // the arguments through requests.
    requests.push_back({key, file});
    return group;
}

App::LevelLayerEntity* AddLayer(App::Runtime& runtime, std::uint64_t id, float alpha)
{
    DataWriter::LayerRecord record;
    record.id = id;
    record.alpha = alpha;
    DataWriter::BinaryWriter writer;
    DataWriter::WriteLayerRecord(writer, record);
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    // The layer is read from freshly written bytes, then added and registered so that tile sets
    // can find it by id.
    auto* layer = new App::LevelLayerEntity(&runtime, *reader);
    runtime.Add(layer);
    runtime.RegisterEntity(layer);
    return layer;
}

std::string SectionBytes(const DataWriter::BackdropSection& section)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteBackdropSection(writer, section);
    return writer.GetBytes();
}

DataWriter::TextureRecord SolidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return DataWriter::MakeRawTexture(
        1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {{r, g, b, a}}, GL_NEAREST, GL_NEAREST);
}

} // namespace BackdropTest
