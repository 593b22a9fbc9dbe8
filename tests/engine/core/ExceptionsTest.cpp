/*
 * Throws and copies the exception classes to check the text they carry and the bases they can be
 * caught as. Default construction must give the class name, while a supplied message must be
 * returned unchanged. Other code can rely on these relations when it catches a base type.
 */
#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace TorvUtil;

namespace {

// The throw is wrapped in a function so that one loop can raise a different type for each row.
struct DefaultMessageCase {
    std::string expected;
    std::function<void()> throwDefault;
};

} // namespace

TEST(Exceptions, DefaultConstructedCarriesItsClassName)
{
    const std::vector<DefaultMessageCase> cases = {
        {"ArgumentException", [] { throw ArgumentException(); }},
        {"ArgumentNullException", [] { throw ArgumentNullException(); }},
        {"InvalidOperationException", [] { throw InvalidOperationException(); }},
        {"NotSupportedException", [] { throw NotSupportedException(); }},
        {"InvalidDataException", [] { throw InvalidDataException(); }},
        {"UnexpectedEndOfFileException", [] { throw UnexpectedEndOfFileException(); }},
        {"OpenGLESException", [] { throw OpenGLESException(); }},
        {"FreeTypeException", [] { throw FreeTypeException(); }},
    };
    for (const auto& c : cases) {
        try {
            // Catching std::runtime_error below also proves that each listed type derives from it.
            // Any other type would escape the handler and fail the test.
            c.throwDefault();
            ADD_FAILURE() << c.expected << " was not thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(Exceptions, MessagesAndHierarchy)
{
    // A given message replaces the class name and is not joined to it.
    EXPECT_STREQ(ArgumentException("b").what(), "b");
    EXPECT_STREQ(NotSupportedException("Invalid whitespace character.").what(), "Invalid whitespace character.");
    EXPECT_STREQ(DataException("broken").what(), "broken");
    EXPECT_STREQ(InvalidDataException("Supplied file is not a level for this platform.").what(),
                 "Supplied file is not a level for this platform.");

    // An end of file is caught as every one of its bases.
    EXPECT_THROW(throw UnexpectedEndOfFileException(), InvalidDataException);
    // EXPECT_THROW accepts derived types, so these lines test inheritance and not the exact type
    // thrown.
    EXPECT_THROW(throw UnexpectedEndOfFileException(), DataException);
    EXPECT_THROW(throw ArgumentNullException(), ArgumentException);

    // Copies keep the message.
    const InvalidDataException original("copied");
    const InvalidDataException copy = original;
    EXPECT_STREQ(copy.what(), "copied");
}
