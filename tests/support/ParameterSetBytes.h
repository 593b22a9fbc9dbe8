#pragma once

#include "game/model/ParameterSet.h"
#include "tools/datawriter/ParameterSetWriter.h"

namespace TestSupport {

// `parameters` as the game reads them back from the bytes of the writer's
// parameter set.
App::ParameterSet ReadParameterSet(const DataWriter::Parameters& parameters);

}  // namespace TestSupport
