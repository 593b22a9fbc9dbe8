/*
 * Turns exceptions into messages for the player. PlainCause picks a description by the exception's
 * type and text, and RethrowNamingFile puts the file's kind and path in front of that result.
 */
#include "engine/core/PlainCause.h"

#include "engine/core/Exceptions.h"

#include <new>

namespace TorvUtil {

namespace {

// The message alone when it is more than the class name of the exception.
template <class Exception>
bool IsBare(const std::exception& error, const char* className)
{
    // The cast also accepts derived classes; the text comparison keeps a derived exception that
    // carries its own class name from being described as its base.
    return dynamic_cast<const Exception*>(&error) != nullptr && std::string(error.what()) == className;
}

std::string Described(const char* description, const char* className)
{
    return std::string(description) + " (" + className + ")";
}

} // namespace

std::string PlainCause(const std::exception& error)
{
    // Tested by type alone, because the text of what() is left to the standard library.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return Described("not enough memory", "std::bad_alloc");
    // From here on the message must equal one class name exactly, so at most one test can match
    // and their order does not matter.
    if (IsBare<UnexpectedEndOfFileException>(error, "UnexpectedEndOfFileException"))
        return Described("the data ends early, or is not gzip-compressed", "UnexpectedEndOfFileException");
    if (IsBare<InvalidDataException>(error, "InvalidDataException"))
        return Described("a length or count in it is out of range", "InvalidDataException");
    if (IsBare<ArgumentNullException>(error, "ArgumentNullException"))
        return Described("something it needs is missing", "ArgumentNullException");
    if (IsBare<ArgumentException>(error, "ArgumentException"))
        return Described("a size or count in it is zero or less", "ArgumentException");
    if (IsBare<NotSupportedException>(error, "NotSupportedException"))
        return Described("a texture's width or height is not a power of two", "NotSupportedException");
    if (IsBare<InvalidOperationException>(error, "InvalidOperationException"))
        return Described("it asks for something the game cannot do at that point", "InvalidOperationException");
    if (IsBare<OpenGLESException>(error, "OpenGLESException"))
        return Described("OpenGL refused a texture made from it", "OpenGLESException");
    if (IsBare<FreeTypeException>(error, "FreeTypeException"))
        return Described("FreeType could not use the font", "FreeTypeException");
    return error.what();
}

// Call it only while an exception is being handled: a bare throw with none in flight ends the
// program.
void RethrowNamingFile(const std::string& kind, const boost::filesystem::path& path, const std::exception& error)
{
    // This keeps nested catch blocks from naming the same file twice. The bare throw also keeps
    // the exception's real type.
    if (std::string(error.what()).find(path.string()) != std::string::npos)
        throw;
    // The original type is lost here: a std::bad_alloc for a.lvl leaves as InvalidDataException
    // "Level file 'a.lvl': not enough memory (std::bad_alloc)".
    throw InvalidDataException(kind + " '" + path.string() + "': " + PlainCause(error));
}

} // namespace TorvUtil
