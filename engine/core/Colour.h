#pragma once

#include <istream>
#include <string>

namespace TorvUtil {

// An RGBA colour over a channel type: bytes (0..255) or floats (nominally 0..1).
template <typename T>
struct Colour {
    T r;
    T g;
    T b;
    T a;

    bool operator==(const Colour&) const = default;
};

// Reads "rgba(r,g,b,a)" with optional white space before every token; each
// channel is a 32-bit integer of which the low 8 bits are kept. On failure the
// stream's fail state is set and the colour is left unchanged. Nothing after
// ')' is read, so boost::lexical_cast rejects any trailing character.
std::istream& operator>>(std::istream& in, Colour<unsigned char>& colour);

// Consumes the characters that the stream's locale classifies as spaces; the
// end of the stream just ends the skipping.
std::istream& SkipWhitespace(std::istream& in);

// Reads one character without skipping white space; fails unless it is expected.
std::istream& ExpectChar(std::istream& in, char expected);

// Reads as many characters as the literal has in one block; fails unless they
// equal it (case-sensitive). An empty literal reads nothing.
std::istream& ExpectLiteral(std::istream& in, const std::string& literal);

} // namespace TorvUtil
