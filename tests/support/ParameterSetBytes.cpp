/*
 * Writes the parameters with the project's writer and reads them into a new ParameterSet, all in
 * memory, so a test gets a set without any file.
 */
#include "support/ParameterSetBytes.h"

#include "engine/core/BinaryReader.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"

namespace TestSupport {

App::ParameterSet ReadParameterSet(const DataWriter::Parameters& parameters)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteParameterSet(writer, parameters);
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    App::ParameterSet set;
    set.Read(*reader);
    return set;
}

}  // namespace TestSupport
