#include "tools/content/SourceFile.h"

#include <fstream>
#include <sstream>

namespace Content {

namespace {

toml::table Parse(const boost::filesystem::path& path, const std::string& shownName)
{
    std::ifstream in(path.string(), std::ios_base::in | std::ios_base::binary);
    if (!in) {
        throw ContentError({shownName, 0}, "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return toml::parse(text.str(), shownName);
    } catch (const toml::parse_error& error) {
        throw ContentError({shownName, static_cast<int>(error.source().begin.line)},
                           "not valid TOML: " + std::string(error.description()));
    }
}

} // namespace

// The name is moved into m_name first, and Parse then reads m_name; this depends on m_name being
// declared before m_root.
SourceFile::SourceFile(const boost::filesystem::path& path, std::string shownName)
    : m_name(std::move(shownName)), m_root(Parse(path, m_name))
{
}

SourcePlace SourceFile::PlaceOf(const toml::node& node) const
{
    return {m_name, static_cast<int>(node.source().begin.line)};
}

void SourceFile::Fail(const toml::node& node, const std::string& message) const
{
    throw ContentError(PlaceOf(node), message);
}

} // namespace Content
