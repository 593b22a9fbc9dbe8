#pragma once

// Writer-made sample records shared by the seeds of several harnesses.

#include "tools/datawriter/ParameterSetWriter.h"
#include "tools/datawriter/SharedObjectDataWriter.h"

namespace Fuzz {

// Parameters of every kind the getters read: text, float, colour, integer,
// id, and an empty value.
DataWriter::Parameters SampleParameters();

// An object record with parameters and two behaviours, one of them a
// particle-emitter definition.
DataWriter::SharedObjectRecord SampleObjectRecord();

} // namespace Fuzz
