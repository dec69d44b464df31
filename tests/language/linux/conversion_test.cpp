#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/folders.h"
#include "support/programs.h"

namespace zodovez::language {
namespace {

using testing::HasSubstr;

class TextConversion : public testing::Test {
protected:
    test::Outcome convert(std::string_view content) {
        platform::write_file(source, content);
        return test::run({.program = test::in_checkout("tools\\convert-texts"),
                          .folder = folder.path(),
                          .arguments = {source.utf8(), output.utf8()}});
    }

    test::TemporaryFolder folder;
    Path source = folder / "german.txt";
    Path output = folder / "german.cpp";
};

TEST_F(TextConversion, GivesCodePageBytesInRisingOrderOfNumber) {
    const auto outcome = convert("1001,\" \"a\\b\" \xC3\xA4\xE2\x80\xA6 \"\r\n1000,\"\"\n");

    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    EXPECT_THAT(platform::read_file(output),
                HasSubstr("{1000, \"\"},\n"
                          R"(        {1001, " \042a\134b\042 \344\205 "},)"));
}

TEST_F(TextConversion, FailsAtABadLineAndNamesIt) {
    const struct {
        std::string_view line, complaint;
    } cases[] = {
        {"", "expected"},
        {"1001,no quotes", "expected"},
        {"1001,\"unfinished", "expected"},
        {"1001,\"blank behind\" ", "expected"},
        {"101,\"three digits\"", "expected"},
        {"0999,\"too low\"", "expected"},
        {"6097,\"too high\"", "expected"},
        {"1000,\"again\"", "number 1000 stands twice"},
        {"1001,\"b\xC5\x82\xC4\x85z\"", "a character is not in code page 1252"},
        {"1001,\"not UTF-8: \xE4\"", "a character is not in code page 1252"},
    };
    for (const auto& c : cases) {
        const auto outcome = convert(concat("1000,\"first\"\n", c.line, "\n1002,\"last\"\n"));

        EXPECT_EQ(outcome.exit_code, 1) << c.line;
        EXPECT_THAT(outcome.output, HasSubstr(concat("german.txt:2: error: ", c.complaint)));
        EXPECT_EQ(platform::read_file_if_present(output), "") << c.line;
    }
}

}  // namespace
}  // namespace zodovez::language
