/*
 * Interprets fuzz data as a script that drives a BinaryReader. RunReaderScript reads a code and
 * hands it to RunStep, which performs that read and checks the result. Only an exception ends a
 * script, normally when the data runs out. WriteEveryStep writes the same format from the other
 * side, so a change to what a step reads must be made in both.
 */
#include "ReaderScript.h"

#include "FuzzHarness.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "tools/datawriter/BinaryWriter.h"

#include <array>
#include <vector>

namespace Fuzz {

namespace {

// The array of unsigned char needs no padding, so the size in memory equals kStoredSize; keep the
// two numbers equal.
struct FrameSizedRecord {
    unsigned char bytes[40];
    static constexpr std::size_t kStoredSize = 40;
};

// A script selects a signature by its position here, and the seeds are written from the same
// order. Reordering the entries changes what existing inputs test.
const std::array<const TorvUtil::DataFileSignature*, 6> kSignatures = {
    &TorvUtil::ProjectFileSignature,   &TorvUtil::LevelFileSignature,        &TorvUtil::LevelBackdropSignature,
    &TorvUtil::LevelStaticPhysicsSignature, &TorvUtil::AnimationSetFileSignature, &TorvUtil::TextureSignature,
};

template <typename T>
void ReadArrayStep(TorvUtil::BinaryReader& reader)
{
    // Starts with two records so that leftovers show: if the data holds a count of 0, the vector
    // must shrink from 2 to 0 to pass the size check.
    std::vector<T> records(2);
    const int count = reader.ReadArray(records);
    if (count < 0 || static_cast<std::uint32_t>(count) > TorvUtil::BinaryReader::kMaxCount
        || records.size() != static_cast<std::size_t>(count)) {
        BrokenPromise("ReadArray returns its count of records, at most kMaxCount");
    }
}

void RunStep(TorvUtil::BinaryReader& reader, ReaderStep step)
{
    switch (step) {
    case ReaderStep::Int32:
        reader.ReadInt32();
        break;
    case ReaderStep::Int64:
        reader.ReadInt64();
        break;
    case ReaderStep::Float:
        reader.ReadFloat();
        break;
    case ReaderStep::String: {
        std::string text = "before";
        reader.ReadString(text);
        if (text.size() > TorvUtil::BinaryReader::kMaxCount) {
            BrokenPromise("ReadString reads at most kMaxCount bytes");
        }
        break;
    }
    case ReaderStep::Bytes: {
        const int count = reader.ReadInt32();
        // A negative count turns into a huge unsigned number, so no returned block can match it:
        // for such a count ReadBytes has to throw.
        if (reader.ReadBytes(count).size() != static_cast<std::size_t>(count)) {
            BrokenPromise("ReadBytes returns exactly count bytes");
        }
        break;
    }
    case ReaderStep::Int32Array:
        ReadArrayStep<std::int32_t>(reader);
        break;
    case ReaderStep::FrameArray:
        ReadArrayStep<FrameSizedRecord>(reader);
        break;
    case ReaderStep::Signature: {
        // The modulo maps every 32-bit value to an entry: 7 selects entry 1, and -1, read as
        // 4294967295, selects entry 3.
        const auto index = static_cast<std::uint32_t>(reader.ReadInt32()) % kSignatures.size();
        TorvUtil::CheckSignature(reader, *kSignatures[index]);
        break;
    }
    // Not reached from RunReaderScript, whose modulo stays below Count; the case keeps the switch
    // complete.
    case ReaderStep::Count:
        break;
    }
}

} // namespace

void RunReaderScript(TorvUtil::BinaryReader& reader)
{
    constexpr auto stepCount = static_cast<std::uint32_t>(ReaderStep::Count);
    // Each round reads at least the four bytes of a code, so finite data cannot keep the loop
    // running once the reader throws at the end.
    for (;;) {
        const auto code = static_cast<std::uint32_t>(reader.ReadInt32());
        // Makes every code valid, so that mutated data still reaches a step. With eight steps, 9
        // becomes 1 (Int64) and -1 becomes 7 (Signature). Adding a step changes the divisor, and
        // with it the meaning of such codes in saved inputs.
        RunStep(reader, static_cast<ReaderStep>(code % stepCount));
    }
}

void WriteEveryStep(DataWriter::BinaryWriter& writer)
{
    const auto code = [&](ReaderStep step) { writer.WriteInt32(static_cast<std::int32_t>(step)); };
    code(ReaderStep::Int32);
    writer.WriteInt32(-7);
    code(ReaderStep::Int64);
    writer.WriteInt64(1234567890123LL);
    code(ReaderStep::Float);
    writer.WriteFloat(0.5f);
    code(ReaderStep::String);
    writer.WriteString("Media/Levels/one.plevel");
    code(ReaderStep::Bytes);
    writer.WriteInt32(3);
    writer.WriteBytes(std::vector<unsigned char>{1, 2, 3});
    code(ReaderStep::Int32Array);
    writer.WriteArray(std::vector<std::int32_t>{4, 5});
    code(ReaderStep::FrameArray);
    writer.WriteArray(std::vector<FrameSizedRecord>(1));
    // Writes one signature step per table entry, so each signature is checked against its own
    // valid bytes.
    for (std::size_t i = 0; i < kSignatures.size(); ++i) {
        code(ReaderStep::Signature);
        writer.WriteInt32(static_cast<std::int32_t>(i));
        writer.WriteSignature(*kSignatures[i]);
    }
}

} // namespace Fuzz
