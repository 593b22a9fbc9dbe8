/*
 * The base class gets place and message joined into one text, while both parts stay separately
 * readable through the getters.
 */
#include "tools/content/ContentError.h"

namespace Content {

std::string Describe(const SourcePlace& place)
{
    return place.line > 0 ? place.file + ":" + std::to_string(place.line) : place.file;
}

ContentError::ContentError(const SourcePlace& place, const std::string& message)
    : TorvUtil::InvalidDataException(Describe(place) + ": " + message), m_place(place), m_problem(message)
{
}

} // namespace Content
