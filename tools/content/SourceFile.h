#pragma once

#include "tools/content/ContentError.h"

#include <boost/filesystem/path.hpp>
#include <toml++/toml.h>

#include <string>

namespace Content {

// One parsed TOML file of content/, with the name under which its faults are
// reported.
class SourceFile {
public:
    // Reads and parses the file; a file that cannot be read or is not TOML
    // throws ContentError at the parser's line.
    SourceFile(const boost::filesystem::path& path, std::string shownName);

    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // The name used in messages, e.g. "content/levels/meadow.toml".
    const std::string& GetName() const { return m_name; }
    const toml::table& GetRoot() const { return m_root; }

    // The line where the node begins (the whole file when the node has no line).
    SourcePlace PlaceOf(const toml::node& node) const;
    SourcePlace PlaceOfFile() const { return {m_name, 0}; }

    [[noreturn]] void Fail(const toml::node& node, const std::string& message) const;

private:
    std::string m_name;
    toml::table m_root;
};

} // namespace Content
