#include "mailer/transport/mime_entity.h"

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/lines.h"
#include "base/text.h"

namespace zodovez::mailer {
namespace {

constexpr std::size_t longest_field = 8192;
constexpr std::size_t most_parts = 10'000;

bool continues_field(std::string_view line) {
    return line.starts_with(' ') || line.starts_with('\t');
}

/// A name without blanks or control characters, then a colon; blanks may stand before the colon.
bool is_field(std::string_view line) {
    if (!contains(line, ":")) {
        return false;
    }
    std::string_view name = before(line, ":");
    name = name.substr(0, name.find_last_not_of(" \t") + 1);
    return std::ranges::none_of(name, [](char c) {
        return c == ' ' || (static_cast<unsigned char>(c) < 32) || c == '\x7F';
    });
}

bool is_mailbox_separator(std::string_view line) { return line.starts_with("From "); }

bool begins_header(std::string_view line) {
    return line.empty() || is_mailbox_separator(line) || is_field(line);
}

bool names_content(std::string_view header) {
    for (std::string_view rest = header; !rest.empty();) {
        const auto line = take_line(rest);
        if (is_field(line) && equal_ignoring_case(line.substr(0, 8), "content-")) {
            return true;
        }
    }
    return false;
}

/// The text from its next line on that begins with `start`, where `text` begins a line; empty
/// when no line does. Most lines of a large mail are an attachment's, so they are not taken one by
/// one.
std::string_view from_line_with(std::string_view text, std::string_view start) {
    for (std::size_t at = text.find(start); at != std::string_view::npos;
         at = text.find(start, at + 1)) {
        // A line begins after either line end; `start` cannot begin between CR and LF.
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') {
            return text.substr(at);
        }
    }
    return {};
}

}  // namespace

// Some senders leave out the empty line after a header, so the header ends at the first line that
// neither is a field nor continues one, and that line is the first of the body.
MimeEntity::MimeEntity(std::string_view text, Kind kind) : body_(text) {
    std::string_view rest = text;
    const auto first = take_line(rest);
    if (!begins_header(first)) {
        return;
    }
    body_ = rest;
    bool ends_empty = first.empty();
    for (std::string_view line = first; !line.empty() && !body_.empty();) {
        std::string_view ahead = body_;
        line = take_line(ahead);
        if (!line.empty() && !is_field(line) && !continues_field(line) &&
            !is_mailbox_separator(line)) {
            break;
        }
        ends_empty = line.empty();
        body_ = ahead;
    }
    header_ = text.substr(0, text.size() - body_.size());
    // A part that begins with its text at once may begin with a line such as "Hinweis: ...". Only
    // a field of its content makes a part's header, and the header ends with an empty line.
    if (kind == Kind::part && !ends_empty && !names_content(header_)) {
        header_ = {};
        body_ = text;
    }
}

std::string MimeEntity::field(std::string_view name) const {
    for (std::string_view rest = header_; !rest.empty();) {
        const auto line = take_line(rest);
        if (equal_ignoring_case(trim_right(before(line, ":")), name)) {
            std::string value(after(line, ":"));
            while (continues_field(rest)) {
                value += take_line(rest);
            }
            std::ranges::replace(value, '\t', ' ');
            return std::string(trim(value).substr(0, longest_field));
        }
    }
    return {};
}

std::vector<MimeEntity> MimeEntity::parts(std::string_view boundary) const {
    const std::string delimiter = concat("--", boundary);
    std::vector<MimeEntity> found;
    std::optional<std::string_view> from_part_on;
    for (std::string_view rest = from_line_with(body_, delimiter); !rest.empty();
         rest = from_line_with(rest, delimiter)) {
        const std::size_t left = rest.size();
        const auto line = take_line(rest);
        const auto tail = line.substr(delimiter.size());
        const bool is_last = tail.starts_with("--") && is_blank(tail.substr(2));
        if (!is_last && !is_blank(tail)) {
            continue;
        }
        if (from_part_on) {
            found.emplace_back(
                without_line_end(from_part_on->substr(0, from_part_on->size() - left)), Kind::part);
        }
        if (is_last) {
            return found;
        }
        if (found.size() > most_parts) {
            throw Error(ErrorNumber::limit_exceeded, "Die E-Mail hat zu viele Teile.");
        }
        from_part_on = rest;
    }
    if (from_part_on) {
        found.emplace_back(*from_part_on, Kind::part);
    }
    return found;
}

std::string with_crlf(std::string_view text) {
    return replace_all(replace_all(replace_all(text, crlf, "\n"), "\r", "\n"), "\n", crlf);
}

}  // namespace zodovez::mailer
