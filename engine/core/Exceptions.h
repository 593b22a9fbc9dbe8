#pragma once

#include <stdexcept>
#include <string>

// The exceptions through which the engine and the game report failures.
// A default-constructed exception carries its own class name as its message.
namespace TorvUtil {

class ArgumentException : public std::runtime_error {
public:
    ArgumentException();
    explicit ArgumentException(const std::string& message);
};

class ArgumentNullException : public ArgumentException {
public:
    ArgumentNullException();
};

class InvalidOperationException : public std::runtime_error {
public:
    InvalidOperationException();
};

class NotSupportedException : public std::runtime_error {
public:
    NotSupportedException();
    explicit NotSupportedException(const std::string& message);
};

// Base of the data errors; always built with a message.
class DataException : public std::runtime_error {
public:
    explicit DataException(const std::string& message);
};

class InvalidDataException : public DataException {
public:
    InvalidDataException();
    explicit InvalidDataException(const std::string& message);
};

class UnexpectedEndOfFileException : public InvalidDataException {
public:
    UnexpectedEndOfFileException();
};

class OpenGLESException : public std::runtime_error {
public:
    OpenGLESException();
};

class FreeTypeException : public std::runtime_error {
public:
    FreeTypeException();
    explicit FreeTypeException(const std::string& message);
};

} // namespace TorvUtil
