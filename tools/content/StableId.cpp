/*
 * Mixes the bytes of a name one at a time, xor before multiply, and maps a result of 0 to 1.
 */
#include "tools/content/StableId.h"

namespace Content {

std::uint64_t StableId(std::string_view qualifiedName)
{
    constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t prime = 0x100000001b3ULL;
    std::uint64_t hash = offsetBasis;
    for (const char c : qualifiedName) {
        // Without the cast a byte above 127 could sign-extend and flip the upper bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= prime;
    }
    return hash != 0 ? hash : 1;
}

} // namespace Content
