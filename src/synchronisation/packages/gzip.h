#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

struct z_stream_s;

namespace zodovez::synchronisation {

/// Builds a gzip stream in memory.
class GzipWriter {
public:
    GzipWriter();
    ~GzipWriter();

    void write(std::string_view bytes);
    /// Ends the stream and gives it.
    std::string finish();

private:
    void compress(std::string_view bytes, int flush);

    std::unique_ptr<z_stream_s> stream_;
    std::string packed_;
};

/// Reads a gzip stream, which must outlive it.
class GzipReader {
public:
    explicit GzipReader(std::string_view packed);
    ~GzipReader();

    /// Fills the buffer and gives the number of bytes read, which is less only at the stream's
    /// proper end. Throws `bad_input` when it is cut or damaged.
    std::size_t read(std::span<char> buffer);

private:
    std::unique_ptr<z_stream_s> stream_;
    bool ended_ = false;
};

}  // namespace zodovez::synchronisation
