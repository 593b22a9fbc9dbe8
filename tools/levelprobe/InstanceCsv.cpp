/*
 * Turns instances into CSV text, one line each. WriteInstanceLines picks the instances of a level
 * and hands them to WriteInstanceLine, whose columns must stay in the order named by the header
 * line. Positions and angles go through WriteFloat, so the stream's own precision setting has no
 * effect on them.
 */
#include "tools/levelprobe/InstanceCsv.h"

#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"

#include <charconv>
#include <numbers>
#include <ostream>

namespace Probe {

namespace {

constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// Shortest round trip: a float compared between two runs is compared exactly.
void WriteFloat(std::ostream& out, float value)
{
    // The shortest form of a float fits easily in 32 characters, so the error code is not looked
    // at. No terminating null is written, hence the length from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
}

}  // namespace

void WriteCsvHeader(std::ostream& out)
{
    out << "frame,id,x,y,angle,disabled,visible\n";
}

void WriteInstanceLine(std::ostream& out, int frame, const App::InstanceEntity& instance)
{
    const b2Vec2 position = instance.GetPosition();
    out << frame << ',' << instance.GetId().GetValue() << ',';
    WriteFloat(out, position.x);
    out << ',';
    WriteFloat(out, position.y);
    out << ',';
    WriteFloat(out, instance.GetRotation() * DegreesPerRadian);
    out << ',' << (instance.IsDisabled() ? 1 : 0) << ',' << (instance.IsVisible() ? 1 : 0) << '\n';
}

void WriteInstanceLines(std::ostream& out, int frame, const App::LevelRuntime& level)
{
    for (const App::InstanceEntity* instance : level.GetInstances()) {
        if (instance->GetData() != nullptr) {
            WriteInstanceLine(out, frame, *instance);
        }
    }
}

}  // namespace Probe
