#pragma once

#include <string>

namespace Content {

// The reference of every key of every kind of source file, in Markdown, as
// content/KEYS.md holds it: written from the key lists of SourceKeys.h and
// the parameters of ParameterSchema.h, which the readers check every key
// against, so that it lists exactly the keys the tool reads.
std::string KeyReference();

} // namespace Content
