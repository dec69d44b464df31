/*
 * Brings memo texts with mixed line ends into a form with plain lines.
 */
#include "webshop/library/memo_texts.h"

#include <algorithm>

#include "base/text.h"
#include "webshop/words.h"

namespace zodovez::webshop {

std::string one_zeile_memo(std::string_view text) {
    text = trim(text);
    // For a text of line ends and tabs alone the search gives npos, which min limits to the size.
    text.remove_prefix(std::min(text.find_first_not_of("\r\n\t"), text.size()));
    return std::string(trim(replace_each(before(text, "\r"), {{"\n", ""}, {"\t", " "}})));
}

std::string memokonvert(std::string_view text) {
    const std::string_view content = text.substr(0, text.find_last_not_of("\r\n ") + 1);
    if (content.empty()) {
        return {};
    }
    // Pairs are shortened first; otherwise their line feed would count as a second line end.
    const std::string uniform = replace_each(content, {{crlf, "\r"}, {"\n", "\r"}, {"\r", crlf}});
    std::string result;
    for (const std::string_view line : memo_lines(uniform)) {
        result.append(trim_right(line)).append("\r");
    }
    return result;
}

}  // namespace zodovez::webshop
