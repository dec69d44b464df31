#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

// A Datanorm file ends every line with CR LF and every field with ";". What is not ended so does
// not count.

namespace zodovez::datanorm {

/// The number of separators in the text, plus one.
std::size_t numtoken(std::string_view text, std::string_view separator);

/// The piece that the `n`-th separator ends, counted from 1; empty when there are fewer.
std::string_view token(std::string_view text, std::string_view separator, std::size_t n);

inline std::string_view field_of(std::string_view line, std::size_t n) {
    return token(line, ";", n);
}

/// The letter that says what kind of record a line is; 0 when its first field is empty.
char kind_of(std::string_view line);

/// Walks the lines of a file of any size in little memory.
class LineReader {
public:
    /// Of each line only the first `longest` bytes are given.
    LineReader(const Path& path, std::size_t longest);

    /// The next line, unconverted and valid until the next call; nothing behind the last CR LF.
    std::optional<std::string_view> next();

private:
    bool read_more();

    platform::File file_;
    std::size_t longest_;
    std::uint64_t offset_ = 0;
    std::string buffer_;
    std::size_t start_ = 0;
};

}  // namespace zodovez::datanorm
