/*
 * Packs files into one string and takes them apart again. Each entry is a name field of 255
 * characters, a decimal length in 10 and then the bytes, with no separator or count, so an entry
 * can be found only by reading those before it. Both packers write through append_entry(), and
 * unpack_attachments() moves a view forward with take().
 */
#include "mailer/queue/attachments.h"

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

constexpr std::size_t name_width = 255;
constexpr std::size_t length_width = 10;

// A name of 5 characters with 3 bytes of content gives 255 + 10 + 3 = 268 characters.
void append_entry(std::string& container, std::string_view name, std::string_view bytes) {
    container += pad_right(name, name_width);
    container += pad_left(std::to_string(bytes.size()), length_width);
    container += bytes;
}

std::string_view take(std::string_view& rest, std::size_t length) {
    if (rest.size() < length) {
        throw Error(ErrorNumber::bad_input, "Die Anlagen der E-Mail sind unvollständig."_1252);
    }
    const auto front = rest.substr(0, length);
    rest.remove_prefix(length);
    return front;
}

}  // namespace

std::string pack_attachments(std::span<const Attachment> attachments) {
    std::string container;
    for (const auto& attachment : attachments) {
        append_entry(container, attachment.name, attachment.bytes);
    }
    return container;
}

std::vector<Attachment> unpack_attachments(std::string_view container) {
    std::vector<Attachment> attachments;
    // A blank name field or the end of the container ends the list. A leftover of 3 letters still
    // enters the loop, where take() throws.
    while (attachments.size() < most_attachments &&
           !trim(container.substr(0, name_width)).empty()) {
        const auto name = trim(take(container, name_width));
        const auto length = parse_digits(trim(take(container, length_width)));
        if (!length) {
            throw Error(ErrorNumber::bad_input, "Die Länge einer Anlage ist ungültig."_1252);
        }
        const auto bytes = take(container, static_cast<std::size_t>(*length));
        attachments.push_back({std::string(name), std::string(bytes)});
    }
    return attachments;
}

std::string dateiadd(std::span<const Path> files) {
    std::string container;
    for (const auto& file : files) {
        append_entry(container, file.name(), platform::read_file(file));
    }
    return container;
}

}  // namespace zodovez::mailer
