/*
 * Writes and reads packages: one gzip stream of entries, each made of a name length, a name in
 * capitals, a content length and the content, with a closing entry at the end. PackageReader goes
 * through the entries once, from front to back, for unpacking and for examining. PackageMaker has
 * its packages compressed by several threads but hands them out in their given order, while
 * xcompress packs a single folder in the calling thread. Source files are deleted only after their
 * package is written.
 */
#include "synchronisation/packages/package_file.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "synchronisation/packages/gzip.h"

namespace zodovez::synchronisation {
namespace {

using platform::File;

constexpr std::string_view closing_entry = "ZZZZ.INF";
constexpr std::string_view closing_content = "****";
constexpr std::uint32_t sign_bit = 0x8000'0000;
constexpr std::size_t length_size = 4;
// Bounds the memory that a damaged name length can claim.
constexpr std::size_t longest_name = 1'000'000;
constexpr std::size_t chunk_size = 65'536;

// Four bytes, the highest first, with the top bit turned over: 5 becomes 80 00 00 05. That bit
// must be free, so lengths from 2^31 up are refused.
std::string encoded_length(std::uint64_t length) {
    if (length >= sign_bit) {
        throw Error(ErrorNumber::limit_exceeded, "Eine Datei ist zu groß für ein Paket."_1252);
    }
    const auto value = static_cast<std::uint32_t>(length) ^ sign_bit;
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The closing entry, for example, becomes 80 00 00 08, "ZZZZ.INF", 80 00 00 04, and its four bytes
// of content follow.
std::string entry_head(std::string_view name, std::uint64_t length) {
    return concat(encoded_length(name.size()), upper(name), encoded_length(length));
}

void pack_file(GzipWriter& package, const Path& path) {
    const File file = File::open(path, platform::Access::read_only);
    const std::uint64_t size = file.size();
    package.write(entry_head(path.name(), size));
    // A file of 100,000 bytes goes out as pieces of 65,536 and 34,464, so a large file is never
    // wholly in memory here.
    std::string chunk(std::min<std::uint64_t>(size, chunk_size), '\0');
    for (std::uint64_t offset = 0; offset < size; offset += chunk_size) {
        package.write({chunk.data(), file.read(offset, chunk)});
    }
}

/// A file read into memory, to be packed in another thread.
struct ReadFile {
    std::string name;
    std::string content;
};

/// Gives the compressor the same pieces as `pack_file`, and so the same bytes.
void pack_read_file(GzipWriter& package, const ReadFile& file) {
    const std::string_view content = file.content;
    package.write(entry_head(file.name, content.size()));
    for (std::size_t offset = 0; offset < content.size(); offset += chunk_size) {
        package.write(content.substr(offset, chunk_size));
    }
}

/// Some senders put a run of "#" in front of the stream.
std::string_view without_padding(std::string_view package) {
    // A gzip stream does not begin with "#", so a package without padding cannot lose bytes here.
    // A shorter run of "#" is left in place.
    constexpr std::size_t padding = 4000;
    const bool padded = package.size() >= padding &&
                        package.substr(0, padding).find_first_not_of('#') == std::string_view::npos;
    return padded ? package.substr(padding) : package;
}

// Reads forwards only. The views it gives point into one buffer and hold until the next read, and
// the package itself must outlive the reader.
class PackageReader {
public:
    explicit PackageReader(std::string_view package) : stream_(without_padding(package)) {}

    /// The name, in capitals, of the next entry that stands for a file.
    std::optional<std::string> next_file() {
        while (const auto name = next_entry()) {
            // Names that are not plain file names are passed over, as are the closing entry, a
            // package within the package and messages.
            if (is_plain_file_name(*name) && *name != closing_entry && *name != package_file_name &&
                !name->ends_with(".MSG")) {
                return name;
            }
        }
        return std::nullopt;
    }

    /// The next piece of that entry; empty at its end.
    std::string_view next_chunk() {
        // With 100,000 bytes left, the calls give 65,536, then 34,464, then an empty piece.
        const std::size_t size = std::min(left_, chunk_size);
        left_ -= size;
        return take(size);
    }

private:
    [[noreturn]] static void refuse() {
        throw Error(ErrorNumber::bad_input, "Ein Eintrag des Pakets ist beschädigt."_1252);
    }

    std::optional<std::string> next_entry() {
        // Reads away what the caller left of the entry before, so an entry can be skipped by
        // simply asking for the next.
        while (!next_chunk().empty()) {
        }
        const std::string_view head = take_up_to(length_size);
        // No bytes at all between two entries is the regular end. One to three bytes are a cut
        // length, which decoded_length refuses.
        if (head.empty()) {
            return std::nullopt;
        }
        const std::size_t name_length = decoded_length(head);
        if (name_length > longest_name) {
            refuse();
        }
        // Copied out at once, since reading the content length reuses the buffer that the name
        // lies in.
        std::string name = upper(take(name_length));
        left_ = decoded_length(take(length_size));
        // Counts the lengths as declared, before the content is read, so a package that claims too
        // much is refused before it is unpacked that far. The sum has 64 bits and is checked after
        // each entry.
        unpacked_ += 2 * length_size + name_length + left_;
        if (unpacked_ > largest_unpacked_package) {
            throw Error(ErrorNumber::bad_input, "Das Paket ist entpackt größer als 1 GB."_1252);
        }
        return name;
    }

    static std::size_t decoded_length(std::string_view bytes) {
        std::uint32_t value = 0;
        for (const char byte : bytes) {
            // Without the cast, a byte from 80 up could become negative and spoil the bits above
            // it.
            value = value << 8 | static_cast<unsigned char>(byte);
        }
        // A length without the top bit was not written by encoded_length: 80 00 00 05 gives 5, but
        // 00 00 00 05 is refused.
        if (bytes.size() < length_size || value < sign_bit) {
            refuse();
        }
        return value ^ sign_bit;
    }

    std::string_view take_up_to(std::size_t size) {
        // The buffer only grows, and the view covers just the bytes that were read.
        buffer_.resize(std::max(size, buffer_.size()));
        return {buffer_.data(), stream_.read({buffer_.data(), size})};
    }

    std::string_view take(std::size_t size) {
        const std::string_view bytes = take_up_to(size);
        // Inside an entry the stream must not end, so a short read means a cut package.
        if (bytes.size() < size) {
            refuse();
        }
        return bytes;
    }

    GzipReader stream_;
    std::string buffer_;
    std::size_t left_ = 0;
    std::uint64_t unpacked_ = 0;
};

/// A table file counts its rows in its bytes 4 to 7.
bool is_table_without_rows(std::string_view beginning) {
    // The explicit length is needed, because a view made from the literal alone would stop at its
    // first null byte. A file shorter than 8 bytes does not count as an empty table.
    return beginning.size() >= 8 && beginning.substr(4, 4) == std::string_view("\0\0\0\0", 4);
}

// For TANRET.DBF this uses up the first piece, so it must be called once for an entry and before
// its content is read.
bool leaves_package_bare(std::string_view name, PackageReader& reader) {
    return is_settings_file(name) || name == "MAXDIR.INF" ||
           (name == "TANRET.DBF" && is_table_without_rows(reader.next_chunk()));
}

std::string closing() {
    return concat(entry_head(closing_entry, closing_content.size()), closing_content);
}

std::string packed(std::span<const Path> files) {
    GzipWriter package;
    for (const Path& file : files) {
        pack_file(package, file);
    }
    package.write(closing());
    return package.finish();
}

std::string packed(std::span<const ReadFile> files) {
    GzipWriter package;
    for (const ReadFile& file : files) {
        pack_read_file(package, file);
    }
    package.write(closing());
    return package.finish();
}

void remove_files(std::span<const Path> files) {
    for (const Path& file : files) {
        platform::remove_file(file);
    }
}

}  // namespace

/// The packages, read by the maker's thread and compressed by the first free worker.
class PackageMaker::Work {
public:
    // The jobs are created once and never moved, so references to them stay valid while other
    // threads run.
    explicit Work(std::vector<std::vector<Path>> packages)
        : packages_(std::move(packages)), jobs_(packages_.size()) {
        // A worker makes sense beside a package that is being written, and the number of threads
        // depends on nothing but the packages and the machine.
        constexpr unsigned most_workers = 8;
        // Five packages on 16 cores give min(16, 8, 4) = 4 workers. A single package gets none and
        // is packed in the caller's thread. The machine may report 0 cores, which counts as 1.
        const std::size_t workers =
            packages_.size() < 2
                ? 0
                : std::min<std::size_t>({std::max(std::thread::hardware_concurrency(), 1U),
                                         most_workers, packages_.size() - 1});
        for (std::size_t worker = 0; worker < workers; ++worker) {
            // Started in the body, when the mutex and the counters declared after the threads
            // already exist.
            workers_.emplace_back([this] { compress_what_comes(); });
        }
    }

    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    ~Work() {
        {
            // Setting the flag under the mutex keeps a worker from missing it between its check
            // and its sleep. A worker still finishes the package it is compressing; those not yet
            // claimed are dropped.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    // Each call takes the next package in the given order, so there may be no more calls than
    // packages. The number advances first, so after a failure the next call goes on with the
    // following package.
    void pack_next(const Path& folder) {
        const std::size_t index = taken_++;
        std::string bytes = workers_.empty() ? packed(read(index)) : wait_for(index);
        const Path package = folder / package_file_name;
        platform::write_file(package, bytes);
        platform::flush_file(package);
        // The sources go last, once the package that replaces them is flushed.
        remove_files(packages_[index]);
    }

private:
    // Passes from thread to thread without a lock of its own: the maker fills it before raising
    // `given_`, the worker that claims it then owns it, and after `done` it is the maker's again.
    struct Job {
        std::vector<ReadFile> files;
        std::uint64_t size = 0;
        std::string packed;
        std::exception_ptr failure;
        bool done = false;
    };

    std::vector<ReadFile> read(std::size_t index) const {
        std::vector<ReadFile> files;
        for (const Path& path : packages_[index]) {
            files.push_back({path.name(), platform::read_file(path)});
        }
        return files;
    }

    /// Reads ahead so far that every worker has a package to compress, within a bound on memory.
    std::string wait_for(std::size_t index) {
        constexpr std::uint64_t most_bytes_ahead = std::uint64_t{32} << 20;
        const std::size_t most_ahead = 2 * workers_.size();
        // The awaited package is read whatever its size; others only while the bounds allow. With
        // 3 workers, waiting for package 0 reads at most the packages 0 to 6. The bytes are
        // checked before reading, so the last one may exceed the 32 MiB. `given_` needs no lock
        // here, as only this thread changes it.
        while (given_ < jobs_.size() && (given_ == index || (given_ <= index + most_ahead &&
                                                             bytes_ahead() < most_bytes_ahead))) {
            Job& job = jobs_[given_];
            // A file that cannot be read fails its own package, as it would without reading ahead.
            try {
                job.files = read(given_);
            } catch (...) {
                job.failure = std::current_exception();
            }
            for (const ReadFile& file : job.files) {
                job.size += file.content.size();
            }
            {
                const std::lock_guard lock(mutex_);
                // A job that could not be read is already done. The workers pass over it, and its
                // failure is thrown when its turn comes.
                job.done = job.failure != nullptr;
                ++given_;
                bytes_given_ += job.size;
            }
            // Only workers can be asleep here, since the thread that waits for `done` is this one,
            // and one job needs one worker.
            changed_.notify_one();
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return jobs_[index].done; });
        Job& job = jobs_[index];
        // The bytes count until the package is taken, not just until it is compressed, so finished
        // packages also hold back the reading.
        bytes_given_ -= job.size;
        if (job.failure) {
            std::rethrow_exception(job.failure);
        }
        return std::move(job.packed);
    }

    std::uint64_t bytes_ahead() {
        const std::lock_guard lock(mutex_);
        return bytes_given_;
    }

    void compress_what_comes() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return stopping_ || claimed_ < given_; });
            // Checked before claiming, so that stopping does not first work off the packages still
            // waiting.
            if (stopping_) {
                return;
            }
            Job& job = jobs_[claimed_++];
            if (job.done) {
                continue;
            }
            // Compressing without the lock lets the other workers claim jobs and the maker read
            // on.
            lock.unlock();
            try {
                job.packed = packed(job.files);
            } catch (...) {
                job.failure = std::current_exception();
            }
            // Frees the contents at once, as the compressed package may wait long for its turn.
            job.files = {};
            lock.lock();
            job.done = true;
            // The maker and idle workers sleep on the same condition, so waking just one could
            // reach a worker and leave the maker asleep.
            changed_.notify_all();
        }
    }

    const std::vector<std::vector<Path>> packages_;
    std::vector<Job> jobs_;
    std::vector<std::thread> workers_;
    std::size_t taken_ = 0;  ///< by `pack_next`
    std::mutex mutex_;
    std::condition_variable changed_;
    // These under the mutex:
    std::size_t given_ = 0;  ///< the jobs whose files are read
    // The next job for a free worker; it does not pass `given_`.
    std::size_t claimed_ = 0;
    std::uint64_t bytes_given_ = 0;  ///< read and not yet taken
    bool stopping_ = false;
};

PackageMaker::PackageMaker(std::vector<std::vector<Path>> packages)
    : work_(std::make_unique<Work>(std::move(packages))) {}

PackageMaker::~PackageMaker() = default;

void PackageMaker::pack_next(const Path& folder) { work_->pack_next(folder); }

void xcompress(const Path& folder) {
    std::vector<Path> files = platform::list_files(folder);
    // The package must not pack itself. If nothing else is in the folder, a package already there
    // stays as it is.
    std::erase_if(
        files, [](const Path& file) { return upper(file.name()).starts_with(package_file_name); });
    if (files.empty()) {
        return;
    }
    platform::replace_file(folder / package_file_name, packed(files));
    remove_files(files);
}

// An empty `wanted` takes every file. Pieces are written as they are unpacked, so when a later
// entry is damaged the earlier files are already in the folder.
void xdecompress(std::string_view package, const Path& folder,
                 const std::function<bool(std::string_view name)>& wanted) {
    platform::make_folders(folder);
    PackageReader reader(package);
    while (const auto name = reader.next_file()) {
        if (wanted && !wanted(*name)) {
            continue;
        }
        File file = File::open(folder.plain_child(*name).value().exactly_spelled(),
                               platform::Access::exclusive, platform::Creation::anew);
        std::uint64_t offset = 0;
        // An entry without content skips the loop but still leaves an empty file.
        for (auto chunk = reader.next_chunk(); !chunk.empty(); chunk = reader.next_chunk()) {
            file.write(offset, chunk);
            offset += chunk.size();
        }
    }
}

// Expects the name in capitals, as PackageReader gives it.
bool is_settings_file(std::string_view name) {
    return name.starts_with("HOSTSET.") || name == "TANNEW.DBF";
}

// Goes on to the end even when both answers are settled, so that damage in a later entry still
// throws.
PackageContent examine_package(std::string_view package) {
    PackageContent content;
    PackageReader reader(package);
    while (const auto name = reader.next_file()) {
        content.has_settings = content.has_settings || is_settings_file(*name);
        content.bare = content.bare && leaves_package_bare(*name, reader);
    }
    return content;
}

// Stops at the first file that settles the answer, so unlike examine_package it does not check the
// rest of the stream. A package without any files is bare.
bool is_bare(std::string_view package) {
    PackageReader reader(package);
    while (const auto name = reader.next_file()) {
        if (!leaves_package_bare(*name, reader)) {
            return false;
        }
    }
    return true;
}

}  // namespace zodovez::synchronisation
