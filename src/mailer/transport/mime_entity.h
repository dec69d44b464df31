#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zodovez::mailer {

/// A mail or one of its parts, split into header and body but not decoded. It looks into the text
/// that it was made from, and takes either kind of line end.
///
/// vmime's own parser is not used for this step: it follows nesting without a bound, and asks the
/// name server about an address that has no domain.
class MimeEntity {
public:
    /// A part's header needs a field of its content, or else the empty line that ends it; without
    /// either, the part is all text.
    enum class Kind { mail, part };
    explicit MimeEntity(std::string_view text, Kind kind = Kind::mail);

    /// The first field of that name, unfolded and cut to a sane length; empty when there is none.
    std::string field(std::string_view name) const;
    std::string_view body() const { return body_; }
    /// The parts of a multipart body, without the text in front of the first and behind the last.
    std::vector<MimeEntity> parts(std::string_view boundary) const;

private:
    std::string_view header_;
    std::string_view body_;
};

/// The text with CR LF for every CR, LF and CR LF.
std::string with_crlf(std::string_view text);

}  // namespace zodovez::mailer
