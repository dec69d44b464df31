#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

// The container in which the queue, the inbox and the reply buffer hold a mail's files.

namespace zodovez::mailer {

inline constexpr std::size_t most_attachments = 255;

struct Attachment {
    std::string name;  ///< of received mail: outside input, not yet checked
    std::string bytes;

    friend bool operator==(const Attachment&, const Attachment&) = default;
};

std::string pack_attachments(std::span<const Attachment> attachments);

/// The first 255 files of a container. Throws `bad_input` when an entry is cut or malformed.
std::vector<Attachment> unpack_attachments(std::string_view container);

/// The container of these files, each under its name without folder. Throws when one cannot be
/// read.
std::string dateiadd(std::span<const Path> files);

}  // namespace zodovez::mailer
