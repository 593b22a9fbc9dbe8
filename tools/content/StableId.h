#pragma once

#include <cstdint>
#include <string_view>

namespace Content {

// The entity id of a qualified name such as "class:Bird" or
// "level:meadow/instance:bird": the 64-bit FNV-1a hash of its bytes, so the
// same source always gives the same id. Never 0, the null id: a name that
// would hash to 0 gets 1 instead (the caller's check for clashing ids then
// reports it, as it does any other clash).
std::uint64_t StableId(std::string_view qualifiedName);

} // namespace Content
