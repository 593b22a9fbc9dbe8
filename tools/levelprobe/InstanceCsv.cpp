#include "tools/levelprobe/InstanceCsv.h"

#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/ParameterSet.h"
#include "game/runtime/LevelRuntime.h"

#include <charconv>
#include <numbers>
#include <ostream>
#include <string>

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

// A field as CSV writes it: in double quotes, each one doubled, when it
// holds a comma, a quote or a line break.
void WriteText(std::ostream& out, const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out << text;
        return;
    }
    out << '"';
    for (const char c : text) {
        out << c;
        if (c == '"') {
            out << '"';
        }
    }
    out << '"';
}

// The class's "name" parameter, which the content tool writes; its id where
// the data gives no name; empty for an instance of no class.
std::string ClassName(const App::InstanceEntity& instance)
{
    const App::ClassEntity* const classEntity = instance.GetClass();
    if (classEntity == nullptr) {
        return {};
    }
    const std::string name = classEntity->GetParameters().GetString("name", "");
    return name.empty() ? std::to_string(classEntity->GetId().GetValue()) : name;
}

}  // namespace

void WriteCsvHeader(std::ostream& out)
{
    out << "frame,id,x,y,angle,disabled,visible,class\n";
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
    out << ',' << (instance.IsDisabled() ? 1 : 0) << ',' << (instance.IsVisible() ? 1 : 0) << ',';
    WriteText(out, ClassName(instance));
    out << '\n';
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
