#pragma once

#include "engine/core/Exceptions.h"

#include <string>

namespace Content {

// A place in a source file of content/: the file as shown to the person who
// edits it, and a line (0 when the fault belongs to the whole file).
struct SourcePlace {
    std::string file;
    int line = 0;
};

// "file:line" (or just "file" without a line).
std::string Describe(const SourcePlace& place);

// A source the content tool refuses, with the place that holds the fault;
// what() reads "file:line: message".
class ContentError : public TorvUtil::InvalidDataException {
public:
    ContentError(const SourcePlace& place, const std::string& message);

    const SourcePlace& GetPlace() const { return m_place; }
    const std::string& GetProblem() const { return m_problem; }

private:
    SourcePlace m_place;
    std::string m_problem;
};

} // namespace Content
