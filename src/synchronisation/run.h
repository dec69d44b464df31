#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/context.h"
#include "mailer/queue/id_journal.h"
#include "synchronisation/journal/seen_checksums.h"

// What the runs of head office and station have in common.

namespace zodovez::synchronisation {

inline constexpr std::string_view joxversion = "6.01";

/// Between the start of a program and its run.
inline constexpr int start_pause_seconds = 5;

/// Shows the question whether unacknowledged packages go out again; true for "Ja".
using ResendQuestion = std::function<bool(std::string_view question)>;

enum class RunEnd {
    program_ends,
    window_stays,  ///< the run could not begin; "Starten" tries again
};

struct PackageLimits {
    std::uint64_t maxdatgroesse = 290'000;   ///< a larger table file is split
    std::uint64_t maxmailgroesse = 290'000;  ///< a fuller package takes no further file
    std::size_t maxmailfiles = 500;          ///< a package takes one file less than this
    int packages = 999;                      ///< of one transfer
};

enum class Side { head_office, station };

/// The surroundings of one run.
struct Run {
    Context& context;
    Side side;
    std::string konto{};  ///< the mail account of the exchange
    PackageLimits limits{};
    mailer::IdJournal ids{context};
    SeenChecksums checksums{};
};

/// Shows a progress text such as "[501] ..." in the Status line: at the head office without its
/// code and for one second, at a station as it is.
void zeige(Run& run, std::string_view text);

/// Performs a run, unless another one is at work in the program folder. Logs what it throws.
RunEnd run_alone(Context& context, const std::function<RunEnd()>& steps);

/// Warns of a fault, and asks the user to turn to the administrator.
void warn_for_administrator(Context& context, std::string_view fault);

}  // namespace zodovez::synchronisation
