/*
 * Turns the values of a source table into the text forms the game reads. ReadParameters walks the
 * table, asks its lookup what kind each key holds, and hands the node to ValueText, which picks
 * the converter for that kind. A converter returns text or fails at the offending node with a
 * message built from its `what` argument, so a returned list holds converted values only. Merged
 * then layers one list over another by name, and FindSourceParameter looks a name up in a list.
 * Nothing here keeps state between calls.
 */
#include "tools/content/SourceParameter.h"

#include "engine/renderer/FontCharacters.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Content {

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string NumberText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    // NumberOf takes integers and floats alike and refuses inf and nan, so only the range is left
    // to check. The check is on the double, before the cast, because a double beyond the float
    // range has no defined float value. 0.1 passes, becomes the nearest float and comes back from
    // FloatText as "0.1".
    const double value = NumberOf(file, node, what);
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        file.Fail(node, what + " is too large for a float");
    }
    return FloatText(static_cast<float>(value));
}

std::string IntegerText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    // A float node gives null here, so 3.0 is refused even though its value is whole.
    const auto* integer = node.as_integer();
    if (integer == nullptr) {
        file.Fail(node, what + " must be a whole number");
    }
    const std::int64_t value = integer->get();
    // TOML integers are 64-bit: 2147483647 passes, 2147483648 is refused rather than wrapped.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        file.Fail(node, what + " does not fit in 32 bits");
    }
    return std::to_string(value);
}

std::string FlagText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    // The input must be a TOML boolean; the numbers 0 and 1 are refused although they are what
    // comes out.
    const auto* flag = node.as_boolean();
    if (flag == nullptr) {
        file.Fail(node, what + " must be true or false");
    }
    return flag->get() ? "1" : "0";
}

// The reference points into the parsed node, so it is good only as long as the document is. The
// converters here return their own copy.
const std::string& StringOf(const SourceFile& file, const toml::node& node, const std::string& what)
{
    const auto* text = node.as_string();
    if (text == nullptr) {
        file.Fail(node, what + " must be a string");
    }
    return text->get();
}

// Gives 0 to 15 for a hex digit of either case and -1 for anything else. ColourText tests for the
// -1 before it computes with the result.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string ColourText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    // Alpha starts at 255, so a colour given with three channels comes out opaque.
    int channels[4] = {0, 0, 0, 255};
    if (const toml::array* array = node.as_array()) {
        if (array->size() != 3 && array->size() != 4) {
            file.Fail(node, what + " must be [r, g, b] or [r, g, b, a]");
        }
        for (std::size_t i = 0; i < array->size(); ++i) {
            const auto* channel = array->get(i)->as_integer();
            if (channel == nullptr || channel->get() < 0 || channel->get() > 255) {
                file.Fail(*array->get(i), "channel " + std::to_string(i + 1) + " (" + std::string(1, "rgba"[i]) + ") of " + what +
                                              " must be a whole number from 0 to 255");
            }
            channels[i] = static_cast<int>(channel->get());
        }
    } else {
        const std::string& text = StringOf(file, node, what);
        // The size test comes first, so text[0] and begin() + 1 are reached only when the string
        // has them.
        const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                            std::all_of(text.begin() + 1, text.end(), [](char c) { return HexDigit(c) >= 0; });
        if (!shaped) {
            file.Fail(node, what + " must be \"#rrggbb\" or \"#rrggbbaa\"");
        }
        // Two digits make one channel: "#ff8000" gives 255, 128 and 0, and the loop ends at i = 3
        // because 7 is not below the size 7.
        for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
            channels[i] = HexDigit(text[1 + 2 * i]) * 16 + HexDigit(text[2 + 2 * i]);
        }
    }
    return "rgba(" + std::to_string(channels[0]) + "," + std::to_string(channels[1]) + "," +
           std::to_string(channels[2]) + "," + std::to_string(channels[3]) + ")";
}

// The game splits its lists at every comma and skips each piece that is not
// a number, which silently pairs the following values wrongly; so a list in
// text form must be numbers and commas only.
std::string FloatListText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    std::string list;
    if (const toml::array* array = node.as_array()) {
        int index = 0;
        for (const toml::node& element : *array) {
            // Each element is normalised by NumberText, so [1, 2.50] becomes "1,2.5". A list
            // already in text form is checked below but returned as written.
            list += (list.empty() ? "" : ",") +
                    NumberText(file, element, "value " + std::to_string(++index) + " of " + what);
        }
        return list;
    }
    const std::string& text = StringOf(file, node, what);
    std::size_t start = 0;
    // `<=` makes a trailing comma count: in "1,2," the last start is 4, equal to the size, and
    // yields an empty piece that is refused. After a final number start is size + 1, which ends
    // the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, end - start);
        float value = 0.0f;
        // The conversion must use up the whole piece, so a space beside a number is refused too.
        // It accepts "inf" and "nan", hence the isfinite test.
        if (!boost::conversion::try_lexical_convert(piece, value) || !std::isfinite(value)) {
            file.Fail(node, what + " has a blank or a piece that is not a number: " + Quoted(piece) +
                                " (write the numbers separated by commas alone, or as an array)");
        }
        start = end + 1;
    }
    return text;
}

std::string DrawnText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    const std::string& text = StringOf(file, node, what);
    for (const char c : text) {
        // A line break passes without being looked up in the font's characters.
        if (c != '\n' && TorvEngine::FontCharacters.find(c) == std::string::npos) {
            file.Fail(node, what + " holds a character the font lacks: " + Quoted(std::string(1, c)));
        }
    }
    return text;
}

std::string ChoiceText(const SourceFile& file, const toml::node& node, const std::string& what,
                       const ParameterSpec& spec)
{
    const std::string& text = StringOf(file, node, what);
    // The match is exact, including upper and lower case.
    if (std::find(spec.choices.begin(), spec.choices.end(), text) == spec.choices.end()) {
        std::string words;
        for (std::string_view choice : spec.choices) {
            words += (words.empty() ? "" : ", ") + std::string(choice);
        }
        file.Fail(node, what + " is " + Quoted(text) + "; it must be one of " + words);
    }
    return text;
}

// Checks only that a name is given; whether the entity exists is not known here.
std::string NameText(const SourceFile& file, const toml::node& node, const std::string& what)
{
    const std::string& text = StringOf(file, node, what);
    if (text.empty()) {
        file.Fail(node, what + " names nothing");
    }
    return text;
}

std::string ValueText(const SourceFile& file, const toml::node& node, const ParameterSpec& spec)
{
    const std::string what = "parameter " + Quoted(spec.name);
    switch (spec.kind) {
    case ParameterKind::Float:
        return NumberText(file, node, what);
    case ParameterKind::Integer:
        return IntegerText(file, node, what);
    case ParameterKind::Flag:
        return FlagText(file, node, what);
    case ParameterKind::Colour:
        return ColourText(file, node, what);
    case ParameterKind::Text:
        return StringOf(file, node, what);
    case ParameterKind::DrawnText:
        return DrawnText(file, node, what);
    case ParameterKind::FloatList:
        return FloatListText(file, node, what);
    case ParameterKind::Choice:
        return ChoiceText(file, node, what, spec);
    case ParameterKind::FontFace:
    case ParameterKind::ClassRef:
    case ParameterKind::LevelRef:
    case ParameterKind::MusicRef:
    case ParameterKind::InstanceRef:
    case ParameterKind::AnimationRef:
        return NameText(file, node, what);
    }
    // Reached only by a kind with no case above. A new ParameterKind needs its own case, or its
    // values turn into empty text.
    return {};
}

} // namespace

// FontFace is left out: ValueText checks it as a name like the references, but it does not count
// as one.
bool SourceParameter::IsReference() const
{
    switch (kind) {
    case ParameterKind::ClassRef:
    case ParameterKind::LevelRef:
    case ParameterKind::MusicRef:
    case ParameterKind::InstanceRef:
    case ParameterKind::AnimationRef:
        return true;
    default:
        return false;
    }
}

SourceParameters ReadParameters(const SourceTable& table, const ParameterLookup& lookup,
                                const std::vector<std::string_view>& skip)
{
    SourceParameters parameters;
    const SourceFile& file = table.GetFile();
    // toml++ keeps a table sorted by key, so the parameters come out in key order, not in the
    // order they were written.
    for (const auto& [key, value] : table.GetTable()) {
        if (std::find(skip.begin(), skip.end(), key.str()) != skip.end()) {
            continue;
        }
        const ParameterSpec* spec = lookup(key.str());
        if (spec == nullptr) {
            // Thrown directly instead of through file.Fail, to report the line of the key and not
            // that of its value.
            throw ContentError({file.GetName(), static_cast<int>(key.source().begin.line)},
                               "unknown parameter " + Quoted(key.str()));
        }
        parameters.push_back({std::string(key.str()), spec->kind, ValueText(file, value, *spec), file.PlaceOf(value)});
    }
    return parameters;
}

SourceParameters Merged(const SourceParameters& base, const SourceParameters& overrides)
{
    SourceParameters merged = base;
    for (const SourceParameter& parameter : overrides) {
        // A replaced parameter keeps its position in the base: a, b merged with b, c gives a, b, c
        // with the second b. The search also covers parameters just appended, so if `overrides`
        // repeats a name its last entry wins.
        const auto found = std::find_if(merged.begin(), merged.end(),
                                        [&](const SourceParameter& p) { return p.name == parameter.name; });
        if (found != merged.end()) {
            *found = parameter;
        } else {
            merged.push_back(parameter);
        }
    }
    return merged;
}

// The pointer leads into `parameters` and dangles once that vector is destroyed or reallocated.
const SourceParameter* FindSourceParameter(const SourceParameters& parameters, std::string_view name)
{
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [name](const SourceParameter& p) { return p.name == name; });
    return found != parameters.end() ? &*found : nullptr;
}

std::string FloatText(float value)
{
    char buffer[32];
    // to_chars writes no terminating zero, so the string is cut at result.ptr. Its output ignores
    // the locale, and the buffer has room to spare: "-1.1754944e-38" takes 14 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace Content
