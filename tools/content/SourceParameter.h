#pragma once

#include "tools/content/ContentError.h"
#include "tools/content/ParameterSchema.h"
#include "tools/content/SourceTable.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Content {

// One parameter as a source gives it: its name and kind, the text the game
// will read (for a reference, the name of the entity it refers to, which the
// compiler turns into that entity's id) and where it was written.
struct SourceParameter {
    std::string name;
    ParameterKind kind = ParameterKind::Text;
    std::string text;
    SourcePlace place;

    bool IsReference() const;
};

using SourceParameters = std::vector<SourceParameter>;

// Finds what a parameter name may hold, or null when the place reads no such name.
using ParameterLookup = std::function<const ParameterSpec*(std::string_view name)>;

// Every key of the table, except the keys in `skip`, as a parameter of the
// place `lookup` describes; an unknown name or a value of the wrong kind is
// refused at its line.
SourceParameters ReadParameters(const SourceTable& table, const ParameterLookup& lookup,
                                const std::vector<std::string_view>& skip = {});

// The parameters of `base` with each of `overrides` replacing the one of the
// same name or added after them.
SourceParameters Merged(const SourceParameters& base, const SourceParameters& overrides);

// The parameter of that name, or null.
const SourceParameter* FindSourceParameter(const SourceParameters& parameters, std::string_view name);

// The shortest text that the game's float getter reads back as exactly `value`.
std::string FloatText(float value);

} // namespace Content
