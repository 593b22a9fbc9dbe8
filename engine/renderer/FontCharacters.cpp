/*
 * Defines the character list for text and the test that decides which characters take an atlas
 * cell.
 */
#include "engine/renderer/FontCharacters.h"

#include <cctype>

namespace TorvEngine {

const std::string FontCharacters =
    "abcdefghijklmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789"
    "!@#$%^&*()-=_+[]\\{}|;':\",./<>?"
    " ";

bool IsPrintableCharacter(char c)
{
    // isgraph must not be given a negative value, which a signed char can hold.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 128 || std::isgraph(byte) != 0;
}

} // namespace TorvEngine
