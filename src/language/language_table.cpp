#include "language/language_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/text.h"
#include "language/segments.h"
#include "platform/file_system.h"

namespace zodovez::language {
namespace {

constexpr int first_text = 1000;
constexpr int last_text = 6096;

bool has_row(int number) { return number >= 1 && number <= last_text; }

/// Number and text of a line such as `1013, "Weiter"`; nothing for any other line.
std::optional<std::pair<int, std::string_view>> override_in(std::string_view line) {
    line = trim(line);
    const auto number = parse_digits(line.substr(0, 4));
    if (!number || line.size() < 4) {
        return std::nullopt;
    }
    line.remove_prefix(4);
    for (const char mark : {',', '"'}) {
        line = trim_left(line);
        if (!line.starts_with(mark)) {
            return std::nullopt;
        }
        line.remove_prefix(1);
    }
    if (!line.ends_with('"')) {
        return std::nullopt;
    }
    line.remove_suffix(1);
    return std::pair(static_cast<int>(*number), trim_left(line));
}

}  // namespace

void LanguageTable::load_sprache(Context& context, std::string_view name, bool nospaces) {
    language_ = upper(trim(name));
    sprache1_.assign(last_text + 1, {});
    for (int number = first_text; number <= last_text && !nospaces; ++number) {
        sa(number, fmt::format("[{}] Not found", number));
    }
    for (const Segment& segment : segments()) {
        if (std::ranges::count(segment.language.names, language_) > 0) {
            segment.load(*this, language_);
        }
    }
    attempt(context, [&] { apply_overrides(context); });
}

void LanguageTable::sa(int number, std::string_view text) {
    if (!has_row(number)) {
        throw Error(ErrorNumber::bad_argument,
                    fmt::format("Die Textnummer {} gibt es nicht.", number));
    }
    sprache1_.resize(last_text + 1);
    sprache1_[static_cast<std::size_t>(number)] = text;
}

std::string_view LanguageTable::text(Context& context, int number) {
    if (sprache1_.empty()) {
        load_sprache(context, "GERMAN");
    }
    return has_row(number) ? sprache1_[static_cast<std::size_t>(number)] : std::string_view();
}

void LanguageTable::apply_overrides(Context& context) {
    const std::string content =
        replace_all(platform::read_file_if_present(context.folder / "TEXTE.INF"), "\n", "");
    for (const std::string_view line : split(content, "\r")) {
        if (const auto found = override_in(line)) {
            attempt(context, [&] { sa(found->first, found->second); });
        }
    }
}

}  // namespace zodovez::language
