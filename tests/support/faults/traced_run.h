#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

// Runs a real program under strace, which lists its calls and can make one of them go wrong.

namespace zodovez::test {

/// A call by which a program changes a file, puts one on the disk, or starts another program.
struct Call {
    enum class Kind { create, write, truncate, flush, rename, remove, make_folder, start };

    Kind kind = Kind::write;
    std::string name;  ///< of the system call
    /// Counts the calls of that name from 1; for `create`, the openings of that file.
    int ordinal = 0;
    std::string path;    ///< UTF-8, with "/" between the names
    std::string target;  ///< of a `rename`
    /// Where a `write` begins, or the new size of a `truncate`.
    std::uint64_t offset = 0;
    std::string bytes;  ///< of a `write`, as far as it was written
};

struct Fault {
    enum class Kind {
        kill,           ///< the process dies instead of making the call
        full_disk,      ///< this call and all later ones of its name fail
        short_of_room,  ///< this call alone fails
        power_cut       ///< the process dies there, and the disk keeps what `variant` says
    };

    Kind kind = Kind::kill;
    Call at;
    int variant = 0;  ///< of a `power_cut`: see power_cut.h

    /// Such as "kill pwrite64 17" or "power fdatasync 3 torn".
    std::string name() const;
};

struct TracedRun {
    /// Nothing for a program that came to rest.
    std::optional<int> exit_code;
    bool was_hit = false;
    std::vector<Call> calls;  ///< those that succeeded
    std::string output;
};

/// Runs a program until it ends, or until it rests in its event loop after it has worked on a file:
/// at a message box, or between two mail cycles. It is killed there. The programs that it starts
/// are neither traced nor disturbed. Throws when it hangs.
TracedRun run_traced(platform::Command command, const std::optional<Fault>& fault = {});

}  // namespace zodovez::test
