#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zodovez {

/// The numbers under which failures stand in the error logs.
enum class ErrorNumber {
    none = 0,
    file_missing = 1,
    type_mismatch = 9,
    syntax = 10,
    bad_argument = 11,
    unknown_name = 12,
    table_damaged = 15,
    numeric_overflow = 39,
    memo_damaged = 41,
    disk_full = 56,
    locked = 108,
    read_only = 111,
    index_damaged = 114,
    index_not_computable = 115,
    duplicate_key = 116,
    read_failed = 1104,
    write_failed = 1105,
    access_denied = 1705,
    bad_input = 2001,
    limit_exceeded = 2002,
    mail_failed = 2003,
    left_out = 2004,
    unexpected = 2999,
};

/// A failure. `what()` is a German message in code page 1252 that names the file and the fault.
class Error : public std::runtime_error {
public:
    Error(ErrorNumber number, std::string_view message,
          std::source_location where = std::source_location::current())
        : std::runtime_error(std::string(message)), number_(number), where_(where) {}

    ErrorNumber number() const { return number_; }
    const std::source_location& where() const { return where_; }

private:
    ErrorNumber number_;
    std::source_location where_;
};

}  // namespace zodovez
