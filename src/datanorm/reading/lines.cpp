/*
 * Cuts text at separators and reads files line by line through a buffer that is refilled in
 * blocks. token is the base of field access, and kind_of rests on it. LineReader::next hands out
 * views into the buffer, and read_more moves that buffer, which is why a view lasts only until the
 * next call.
 */
#include "datanorm/reading/lines.h"

#include <algorithm>

#include "base/text.h"

namespace zodovez::datanorm {
namespace {

constexpr std::size_t block_size = 256 * 1024;
constexpr std::size_t nowhere = std::string_view::npos;

}  // namespace

std::size_t numtoken(std::string_view text, std::string_view separator) {
    std::size_t count = 1;
    for (auto at = text.find(separator); at != nowhere;
         at = text.find(separator, at + separator.size())) {
        ++count;
    }
    return count;
}

std::string_view token(std::string_view text, std::string_view separator, std::size_t n) {
    // In "a;b;c" the second piece is "b", but the third is empty, because no separator ends the
    // "c".
    for (auto end = text.find(separator); end != nowhere; end = text.find(separator)) {
        if (--n == 0) {
            return text.substr(0, end);
        }
        text.remove_prefix(end + separator.size());
    }
    return {};
}

char kind_of(std::string_view line) { return field_of(line, 1).empty() ? '\0' : line.front(); }

LineReader::LineReader(const Path& path, std::size_t longest)
    : file_(platform::File::open(path, platform::Access::read_only)), longest_(longest) {}

std::optional<std::string_view> LineReader::next() {
    std::size_t end = buffer_.find(crlf, start_);
    while (end == nowhere) {
        if (!read_more()) {
            return std::nullopt;
        }
        // Searches from the front again, since a CR may have ended the old block and its LF begun
        // the new one.
        end = buffer_.find(crlf);
    }
    const auto line = std::string_view(buffer_).substr(start_, std::min(end - start_, longest_));
    start_ = end + crlf.size();
    return line;
}

bool LineReader::read_more() {
    buffer_.erase(0, start_);
    start_ = 0;
    // The middle of an overlong line is dropped. Its last byte may be half a line end, and the
    // blank keeps that byte from forming one with the part in front.
    if (buffer_.size() > longest_ + 2) {
        // With longest_ at 512 and 1000 bytes waiting, 512 bytes, the blank and the last byte
        // remain, so the buffer stays bounded however long the line is.
        buffer_.replace(longest_, buffer_.size() - longest_ - 1, " ");
    }
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + block_size);
    const std::size_t count = file_.read(offset_, std::span(buffer_).subspan(kept));
    buffer_.resize(kept + count);
    offset_ += count;
    return count != 0;
}

}  // namespace zodovez::datanorm
