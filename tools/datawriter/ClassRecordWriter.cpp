/*
 * Writes a class as one shared object record, adding nothing.
 */
#include "tools/datawriter/ClassRecordWriter.h"

namespace DataWriter {

void WriteClassRecord(BinaryWriter& writer, const ClassRecord& record)
{
    WriteSharedObjectData(writer, record);
}

}  // namespace DataWriter
