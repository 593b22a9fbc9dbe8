#pragma once

#include <boost/filesystem/path.hpp>

#include <exception>
#include <string>

namespace TorvUtil {

// The cause of a failure in words a player can act on: the exception's own
// message, or, where that is only the exception's class name (the utility
// exceptions' default message), a plain description of what went wrong with
// the class name after it in parentheses.
std::string PlainCause(const std::exception& error);

// For a catch block around the reading of one file: rethrows the exception
// being handled so that its message names that file. One whose message names
// the file already passes unchanged; any other becomes InvalidDataException
// "<kind> '<path>': <plain cause>". kind says what the file is ("Level file").
[[noreturn]] void RethrowNamingFile(const std::string& kind, const boost::filesystem::path& path,
                                    const std::exception& error);

} // namespace TorvUtil
