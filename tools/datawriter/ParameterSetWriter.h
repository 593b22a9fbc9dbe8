#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// One named value of a parameter set; the reader keeps the type tag but never
// interprets it.
struct Parameter {
    std::string name;
    std::string value;
    std::int32_t type = 0;
};

using Parameters = std::vector<Parameter>;

// A 32-bit count, then per entry its name, type tag and value.
void WriteParameterSet(BinaryWriter& writer, const Parameters& parameters);

}  // namespace DataWriter
