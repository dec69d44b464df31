#include "mailer/transport/addresses.h"

#include <algorithm>

#include "base/text.h"

namespace zodovez::mailer {
namespace {

bool is_control(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; }

std::string_view without_last_comments(std::string_view text) {
    int depth = 0;
    for (std::size_t end = text.size(); end > 0; --end) {
        const char c = text[end - 1];
        if (depth == 0 && c != ')' && c != ' ') {
            return text.substr(0, end);
        }
        const bool escaped = end > 1 && text[end - 2] == '\\';
        if (!escaped) {
            depth += c == ')' ? 1 : c == '(' ? -1 : 0;
        }
    }
    return text;
}

}  // namespace

std::string bare_address(std::string_view mailbox) {
    // Read from the end, because the display name in front may look like anything.
    const auto text = trim(without_last_comments(mailbox));
    if (const auto open = text.rfind('<'); open != std::string_view::npos) {
        return std::string(trim(before(text.substr(open + 1), ">")));
    }
    return std::string(text.starts_with('(') ? trim(text.substr(text.rfind(')') + 1)) : text);
}

std::vector<std::string> recipients_in(std::string_view list) {
    if (std::ranges::any_of(list, is_control)) {
        return {std::string(list)};
    }
    std::vector<std::string> recipients(1);
    bool quoted = false;
    for (const char c : list) {
        quoted = quoted != (c == '"');
        if (!quoted && (c == ',' || c == ';')) {
            recipients.emplace_back();
        } else {
            recipients.back() += c;
        }
    }
    std::ranges::transform(recipients, recipients.begin(), bare_address);
    std::erase(recipients, "");
    return recipients;
}

bool is_safe_address(std::string_view address) {
    return !address.empty() && std::ranges::none_of(address, is_control) &&
           address.find_first_of(" <>(),;:\"\\") == std::string_view::npos;
}

std::string on_one_line(std::string_view text) {
    std::string line(text);
    std::ranges::replace_if(line, is_control, ' ');
    return line;
}

}  // namespace zodovez::mailer
