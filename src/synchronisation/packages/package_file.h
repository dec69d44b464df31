#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

// COMPRESS.PCK: the files of one package in a gzip stream. See docs/formats/packages.md.
// A package that is cut or damaged throws `bad_input`, and so does one that is too large.

namespace zodovez::synchronisation {

inline constexpr std::string_view package_file_name = "COMPRESS.PCK";

inline constexpr std::uint64_t largest_unpacked_package = std::uint64_t{1} << 30;

/// Packs every file of `folder` into its package file, puts that on the disk and then deletes
/// them. When packing fails, the files stay as they were. An empty folder stays empty.
void xcompress(const Path& folder);

/// Packs packages in their order, while later ones are compressed in other threads. Those threads
/// touch no file: this one reads the files and writes the packages, so that the calls on the files
/// are those of packing one package after the other, in the same order. Each package has the
/// bytes that packing it alone gives.
class PackageMaker {
public:
    /// The files of each package, in their order. Starts the threads, as many in every run.
    explicit PackageMaker(std::vector<std::vector<Path>> packages);
    PackageMaker(const PackageMaker&) = delete;
    PackageMaker& operator=(const PackageMaker&) = delete;
    ~PackageMaker();

    /// Packs the next package into the package file of `folder`, which holds none yet, and
    /// deletes its files once the package is on the disk. `folder` itself is not flushed.
    void pack_next(const Path& folder);

private:
    class Work;
    std::unique_ptr<Work> work_;
};

/// Unpacks the `wanted` files of a package into `folder`, in place of files of their names.
/// Entries without a plain file name are passed over.
void xdecompress(std::string_view package, const Path& folder,
                 const std::function<bool(std::string_view name)>& wanted = {});

/// Whether the name, in capitals, is that of a station's settings or reservations.
bool is_settings_file(std::string_view name);

struct PackageContent {
    bool bare = true;  ///< holds nothing that its sender must keep until it is acknowledged
    bool has_settings = false;
};

/// Reads the package to its end, so a result means that it is whole.
PackageContent examine_package(std::string_view package);

/// `examine_package(package).bare`, but reads no further than it must.
bool is_bare(std::string_view package);

}  // namespace zodovez::synchronisation
