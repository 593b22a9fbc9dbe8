/*
 * Parses a byte colour from text by chaining small stream readers with &&, so that the first one
 * to fail stops the rest. They report only through the state of the stream they return, which
 * tests false once failbit or badbit is set but not for eofbit alone. The channels are gathered in
 * locals and reach the colour only after the closing bracket has matched.
 */
#include "engine/core/Colour.h"

#include <algorithm>
#include <cstdint>
#include <locale>
#include <vector>

namespace TorvUtil {

std::istream& SkipWhitespace(std::istream& in)
{
    if (!in) {
        return in;
    }
    // Read the buffer directly: a sentry would set the fail state at the end
    // of the stream, and running out of white space is not a failure.
    std::streambuf* buffer = in.rdbuf();
    const std::locale locale = in.getloc();
    while (true) {
        const std::istream::int_type next = buffer->sgetc();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) {
            // With eofbit alone the stream still tests true, so a chain goes on and it is the next
            // read that fails.
            in.setstate(std::ios::eofbit);
            break;
        }
        if (!std::isspace(std::istream::traits_type::to_char_type(next), locale)) {
            break;
        }
        buffer->sbumpc();
    }
    return in;
}

std::istream& ExpectChar(std::istream& in, char expected)
{
    char actual = 0;
    // At the end of the stream get sets failbit itself, so only a character really read is
    // compared.
    if (in.get(actual) && actual != expected) {
        in.setstate(std::ios::failbit);
    }
    return in;
}

std::istream& ExpectLiteral(std::istream& in, const std::string& literal)
{
    if (literal.empty()) {
        return in;
    }
    std::vector<char> read(literal.size());
    if (in.read(read.data(), static_cast<std::streamsize>(read.size()))
        && !std::equal(read.begin(), read.end(), literal.begin())) {
        in.setstate(std::ios::failbit);
    }
    return in;
}

namespace {

std::istream& ReadChannel(std::istream& in, std::int32_t& value, char terminator)
{
    if (SkipWhitespace(in) && in >> value && SkipWhitespace(in)) {
        ExpectChar(in, terminator);
    }
    return in;
}

} // namespace

std::istream& operator>>(std::istream& in, Colour<unsigned char>& colour)
{
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    std::int32_t a = 0;
    if (SkipWhitespace(in) && ExpectLiteral(in, "rgba") && SkipWhitespace(in) && ExpectChar(in, '(')
        && ReadChannel(in, r, ',') && ReadChannel(in, g, ',') && ReadChannel(in, b, ',')
        && ReadChannel(in, a, ')')) {
        // The cast reduces modulo 256: 300 is kept as 44 and -1 as 255. A number beyond 32 bits
        // has already failed in ReadChannel.
        colour.r = static_cast<unsigned char>(r);
        colour.g = static_cast<unsigned char>(g);
        colour.b = static_cast<unsigned char>(b);
        colour.a = static_cast<unsigned char>(a);
    }
    return in;
}

} // namespace TorvUtil
