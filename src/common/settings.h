#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/context.h"

namespace zodovez {

/// The invoicing application's settings: JOXFAKT.INI and, for the keys that it lacks, JOXWORK.INI
/// in the Windows folder. Each is read once, and never written.
class Settings {
public:
    explicit Settings(const Places& places);

    /// The value as it stands behind "key=" at the start of any line but the first. Empty when
    /// neither file has the key.
    std::string text(std::string_view key);
    /// `text`, or a logical value where that begins with ".T." or ".F.".
    std::variant<std::string, bool> read_init(std::string_view key);
    /// Changes the value of a key that exists, in memory only.
    void change(std::string_view key, std::string_view value);

    /// The whole of JOXFAKT.INI.
    const std::string& init() const { return init_; }

private:
    /// The text that has the key's line, or null.
    std::string* holder_of(std::string_view line_start);

    platform::SystemFolder windows_;
    std::string init_;
    std::optional<std::string> init2_;
};

}  // namespace zodovez
