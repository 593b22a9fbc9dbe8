/*
 * Writes a counted list of parameters, refusing a count that a signed 32-bit integer cannot hold.
 */
#include "tools/datawriter/ParameterSetWriter.h"

#include "tools/datawriter/BinaryWriter.h"

#include <limits>
#include <stdexcept>

namespace DataWriter {

void WriteParameterSet(BinaryWriter& writer, const Parameters& parameters)
{
    if (parameters.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("too many parameters");
    writer.WriteInt32(static_cast<std::int32_t>(parameters.size()));
    for (const Parameter& parameter : parameters) {
        writer.WriteString(parameter.name);
        // The type goes between name and value, unlike the order of the struct's members.
        writer.WriteInt32(parameter.type);
        writer.WriteString(parameter.value);
    }
}

}  // namespace DataWriter
