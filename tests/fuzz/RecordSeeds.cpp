/*
 * Fixed sample records, built anew on each call, so a harness can alter its copy without affecting
 * other seeds.
 */
#include "RecordSeeds.h"

namespace Fuzz {

DataWriter::Parameters SampleParameters()
{
    return {
        {"name", "jump", 0},
        {"speed", "12.5", 1},
        {"colour", "rgba(255, 128, 0, 255)", 2},
        {"count", "3", 3},
        {"startLevel", "1234567890123", 4},
        {"empty", "", 0},
    };
}

DataWriter::SharedObjectRecord SampleObjectRecord()
{
    DataWriter::SharedObjectRecord record;
    record.id = 42;
    record.parameters = SampleParameters();
    record.classId = 7;
    record.componentKind = 1;
    record.animationSet = "bird.panim";
    record.depth = -3;
    record.rectangle = {{-16.0f, -8.0f}, {16.0f, 8.0f}};
    record.angleDegrees = 90.0f;
    // The two behaviours differ in their last text, one empty and one filled, and the first reuses
    // the full parameter list so that nested parameters are covered too.
    record.behaviours = {
        {43, SampleParameters(), "BirdBehaviour", ""},
        {44, {{"rate", "10", 1}}, "ParticleDefSettings", "kept"},
    };
    return record;
}

} // namespace Fuzz
