#include "mailer/accounts/account_text.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/decimal.h"
#include "base/lines.h"
#include "base/text.h"
#include "mailer/accounts/scrambler.h"

namespace zodovez::mailer {
namespace {

constexpr std::string_view header_start = "[E-Mail-Konto:";
constexpr std::array<std::string_view, 12> keys = {
    "anzeigename",        "emailadresse", "pop3",       "smtphost",
    "kontoname",          "kennwort",     "verbindung", "lanverbindung",
    "wahlwiederholungen", "wahlpause",    "auflegen",   "empfangen"};

using Values = std::map<std::string, std::string, std::less<>>;

std::optional<std::string> name_in_header(std::string_view line) {
    if (!equal_ignoring_case(line.substr(0, header_start.size()), header_start)) {
        return std::nullopt;
    }
    return replace_all(trim_right(line.substr(header_start.size())), "]", "");
}

std::string_view block_at_front(std::string_view text) {
    std::string_view rest = text;
    take_line(rest);
    for (std::string_view ahead = rest; !ahead.empty();) {
        const auto line = take_line(ahead);
        const bool ends_block = trim(line).empty() || line.starts_with('[');
        if (!ends_block || line.empty()) {
            rest = ahead;
        }
        if (ends_block) {
            break;
        }
    }
    return text.substr(0, text.size() - rest.size());
}

/// The values of the first twelve lines that bear one of the keys.
Values values_in(std::string_view block) {
    Values values;
    take_line(block);
    for (std::size_t counted = 0; counted < keys.size();) {
        const auto line = take_line(block);
        if (!contains(line, "=")) {
            break;
        }
        if (const std::string key = lower(before(line, "="));
            std::ranges::find(keys, key) != keys.end()) {
            values[key] = trim(after(line, "="));
            ++counted;
        }
    }
    return values;
}

bool is_complete(const Values& values, Required required) {
    return values.size() == keys.size() && std::ranges::none_of(values, [&](const auto& entry) {
               const auto& [key, value] = entry;
               return value.empty() && (required == Required::every_value || key == "anzeigename" ||
                                        key == "emailadresse");
           });
}

bool flag_in(std::string_view value) { return !contains_ignoring_case(value, "N"); }

int number_in(std::string_view value) {
    return static_cast<int>(std::clamp(leading_number(value), 0.0, 1e6));
}

std::string tidied(std::string_view ini) { return replace_all(ini, "\r\n\r\n\r\n", "\r\n\r\n"); }

std::string ending_with_empty_line(std::string_view text) {
    std::string result(text);
    if (!result.ends_with('\n')) {
        result += crlf;
    }
    if (!result.ends_with("\n\r\n") && !result.ends_with("\n\n")) {
        result += crlf;
    }
    return result;
}

}  // namespace

std::vector<std::string> account_names(std::string_view ini) {
    std::vector<std::string> names;
    while (!ini.empty()) {
        if (auto name = name_in_header(take_line(ini))) {
            names.push_back(std::move(*name));
        }
    }
    return names;
}

std::string_view section_block(std::string_view ini, std::string_view name) {
    while (!ini.empty()) {
        const std::string_view from_here = ini;
        const auto found = name_in_header(take_line(ini));
        if (found && equal_ignoring_case(trim(*found), trim(name))) {
            return block_at_front(from_here);
        }
    }
    return {};
}

std::optional<Account> parse_account(std::string_view ini, std::string_view name,
                                     Required required) {
    const Values values = values_in(section_block(ini, name));
    if (!is_complete(values, required)) {
        return std::nullopt;
    }
    return Account{.konto = std::string(trim(name)),
                   .anzeigename = values.at("anzeigename"),
                   .emailadresse = values.at("emailadresse"),
                   .pop3 = values.at("pop3"),
                   .smtphost = values.at("smtphost"),
                   .kontoname = values.at("kontoname"),
                   .kennwort = std::string(trim(degencode(values.at("kennwort")))),
                   .verbindung = values.at("verbindung"),
                   .lanverbindung = flag_in(values.at("lanverbindung")),
                   .wahlwiederholungen = number_in(values.at("wahlwiederholungen")),
                   .wahlpause = number_in(values.at("wahlpause")),
                   .auflegen = flag_in(values.at("auflegen")),
                   .empfangen = flag_in(values.at("empfangen"))};
}

std::string section_text(const Account& account, std::string_view yes, std::string_view no) {
    const auto flag = [&](bool on) { return std::string(on ? yes : no); };
    const auto password = trim(account.kennwort);
    const std::array<std::string, keys.size()> values = {account.anzeigename,
                                                         account.emailadresse,
                                                         account.pop3,
                                                         account.smtphost,
                                                         account.kontoname,
                                                         password.empty() ? "" : gencode(password),
                                                         account.verbindung,
                                                         flag(account.lanverbindung),
                                                         std::to_string(account.wahlwiederholungen),
                                                         std::to_string(account.wahlpause),
                                                         flag(account.auflegen),
                                                         flag(account.empfangen)};

    std::string text = concat(header_start, trim(account.konto), "]", crlf);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += concat(keys[i], "=", trim(values[i]), crlf);
    }
    return text.append(crlf);
}

std::string with_section(std::string_view ini, std::string_view replaced,
                         std::string_view section) {
    if (!replaced.empty()) {
        return tidied(replace_all(ini, replaced, section));
    }
    return tidied(concat(ini, ini.empty() || ini.ends_with('\n') ? "" : crlf, section));
}

std::string without_account(std::string_view ini, std::string_view name) {
    return tidied(replace_all(ini, section_block(ini, name), ""));
}

std::string with_default_account(std::string_view ini, std::string_view name) {
    const auto block = section_block(ini, name);
    if (block.empty()) {
        return std::string(ini);
    }
    return tidied(ending_with_empty_line(block) + replace_all(ini, block, ""));
}

}  // namespace zodovez::mailer
