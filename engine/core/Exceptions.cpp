/*
 * Gives each exception its message, handed up the constructor chain to std::runtime_error, which
 * keeps its own copy for what(). The data errors nest, UnexpectedEndOfFileException within
 * InvalidDataException within DataException, so a handler for a wider type must come after those
 * for the narrower ones.
 */
#include "engine/core/Exceptions.h"

namespace TorvUtil {

ArgumentException::ArgumentException() : std::runtime_error("ArgumentException") {}
ArgumentException::ArgumentException(const std::string& message) : std::runtime_error(message) {}

// Passes its name to the base's message constructor, since the base's default one would report
// ArgumentException.
ArgumentNullException::ArgumentNullException() : ArgumentException("ArgumentNullException") {}

InvalidOperationException::InvalidOperationException() : std::runtime_error("InvalidOperationException") {}

NotSupportedException::NotSupportedException() : std::runtime_error("NotSupportedException") {}
NotSupportedException::NotSupportedException(const std::string& message) : std::runtime_error(message) {}

DataException::DataException(const std::string& message) : std::runtime_error(message) {}

InvalidDataException::InvalidDataException() : DataException("InvalidDataException") {}
InvalidDataException::InvalidDataException(const std::string& message) : DataException(message) {}

UnexpectedEndOfFileException::UnexpectedEndOfFileException()
    : InvalidDataException("UnexpectedEndOfFileException")
{
}

OpenGLESException::OpenGLESException() : std::runtime_error("OpenGLESException") {}

FreeTypeException::FreeTypeException() : std::runtime_error("FreeTypeException") {}
FreeTypeException::FreeTypeException(const std::string& message) : std::runtime_error(message) {}

} // namespace TorvUtil
