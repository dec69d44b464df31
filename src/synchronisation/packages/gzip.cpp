/*
 * Packs and unpacks gzip data in memory through zlib. The writer gathers packed bytes over any
 * number of write calls and hands them out in finish, which ends the stream and so comes last. The
 * reader unpacks piece by piece into the caller's buffer.
 */
#include "synchronisation/packages/gzip.h"

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <new>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::synchronisation {
namespace {

// Adding 16 to the window bits makes zlib use the gzip header and trailer instead of its own.
constexpr int gzip_format = MAX_WBITS + 16;
constexpr int default_memory_level = 8;

// Only the address is kept, so the bytes given to a GzipReader must outlive it.
void set_input(z_stream& stream, std::string_view bytes) {
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
}

void set_output(z_stream& stream, std::span<char> buffer) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
}

// 1F 8B opens every gzip member. Other bytes after a member's end are ignored.
bool another_member_follows(const z_stream& stream) {
    return stream.avail_in >= 2 && stream.next_in[0] == 0x1F && stream.next_in[1] == 0x8B;
}

}  // namespace

// zlib's state remembers the address of its stream, so the stream has to stay where it is.
GzipWriter::GzipWriter() : stream_(std::make_unique<z_stream>()) {
    if (deflateInit2(stream_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip_format,
                     default_memory_level, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
}

GzipWriter::~GzipWriter() { deflateEnd(stream_.get()); }

void GzipWriter::write(std::string_view bytes) { compress(bytes, Z_NO_FLUSH); }

std::string GzipWriter::finish() {
    compress({}, Z_FINISH);
    return std::move(packed_);
}

void GzipWriter::compress(std::string_view bytes, int flush) {
    std::array<char, 16384> buffer;
    set_input(*stream_, bytes);
    do {
        set_output(*stream_, buffer);
        deflate(stream_.get(), flush);
        // A buffer filled to the brim may mean that more output waits, so the loop ends only when
        // room is left.
        packed_.append(buffer.data(), buffer.size() - stream_->avail_out);
    } while (stream_->avail_out == 0);
}

GzipReader::GzipReader(std::string_view packed) : stream_(std::make_unique<z_stream>()) {
    set_input(*stream_, packed);
    if (inflateInit2(stream_.get(), gzip_format) != Z_OK) {
        throw std::bad_alloc();
    }
}

GzipReader::~GzipReader() { inflateEnd(stream_.get()); }

// Gives fewer bytes than the buffer holds only at the end of the data, and 0 from then on.
std::size_t GzipReader::read(std::span<char> buffer) {
    set_output(*stream_, buffer);
    while (!ended_ && stream_->avail_out > 0) {
        const int result = inflate(stream_.get(), Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = !another_member_follows(*stream_);
            // The reset keeps the input position, so the next member is read from where this one
            // ended.
            inflateReset(stream_.get());
        } else if (result == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (result != Z_OK) {
            // Input that stops early also ends here, as zlib then reports that it can make no
            // progress.
            throw Error(ErrorNumber::bad_input,
                        "Das Paket ist unvollständig oder beschädigt."_1252);
        }
    }
    return buffer.size() - stream_->avail_out;
}

}  // namespace zodovez::synchronisation
