#pragma once

#include <string>

namespace TorvEngine {

// The characters that text is drawn with: a to z, A to Z, 0 to 9, thirty
// punctuation marks and a space (no backquote and no tilde).
extern const std::string FontCharacters;

// Whether a character gets an image in a font: the C library's isgraph for
// 0..127; every byte from 128 up counts as printable too, so that the bytes of
// a UTF-8 text show as the font's fallback glyph instead of vanishing.
bool IsPrintableCharacter(char c);

} // namespace TorvEngine
