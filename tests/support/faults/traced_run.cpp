#include "support/faults/traced_run.h"

#include <fmt/format.h>

#include <filesystem>

#include <map>
#include <set>
#include <stdexcept>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "support/faults/power_cut.h"
#include "support/folders.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;
using Kind = Call::Kind;

/// Which of these a C library uses depends on the processor.
const std::map<std::string_view, Kind> kinds = {
    {"openat", Kind::create},       {"pwrite64", Kind::write},   {"ftruncate", Kind::truncate},
    {"fsync", Kind::flush},         {"fdatasync", Kind::flush},  {"rename", Kind::rename},
    {"renameat", Kind::rename},     {"renameat2", Kind::rename}, {"unlink", Kind::remove},
    {"unlinkat", Kind::remove},     {"rmdir", Kind::remove},     {"mkdir", Kind::make_folder},
    {"mkdirat", Kind::make_folder}, {"clone", Kind::start},      {"clone3", Kind::start}};

int hex_digit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

/// The texts between `open` and `close`, of which strace writes every byte as \xNN.
std::vector<std::string> texts_in(std::string_view line, std::string_view open, char close) {
    std::vector<std::string> texts;
    const std::string start = concat(open, "\\x");
    for (auto at = line.find(start); at != line.npos; at = line.find(start, at)) {
        std::string& text = texts.emplace_back();
        for (++at; at + 4 <= line.size() && line[at] != close; at += 4) {
            text += static_cast<char>(hex_digit(line[at + 2]) * 16 + hex_digit(line[at + 3]));
        }
    }
    return texts;
}

/// The numbers behind the last text of a call, such as the count and offset of a pwrite64, and
/// its result.
std::vector<std::uint64_t> numbers_in(std::string_view line) {
    const std::string rest =
        replace_all(line.substr(std::max(line.rfind('"'), line.rfind('>')) + 1), ")", ",");
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : split(rest, ",")) {
        if (const auto number =
                parse_digits(trim(after(part, "=").empty() ? part : after(part, "=")))) {
            numbers.push_back(static_cast<std::uint64_t>(*number));
        }
    }
    return numbers;
}

/// Work only looks into the event loop, and never waits there for as long as a tenth of a second.
bool is_long_wait(std::string_view line) {
    return line.starts_with("ppoll(") &&
           (!contains(line, "tv_sec=0,") || leading_number(after(line, "tv_nsec=")) >= 1e8);
}

/// Follows what strace writes.
class TraceReader {
public:
    void read_on(const Path& trace) {
        const auto file = platform::File::try_open(trace, platform::Access::read_only);
        const std::string text = file ? file->read_rest(offset_) : "";
        const auto lines = split(text, "\n");
        for (std::size_t i = 0; i < lines.size() && !over_; ++i) {
            // A call that has not returned yet stands in an unfinished line.
            over_ = has_worked_ && is_long_wait(lines[i]) && contains(lines[i], "NULL, 8");
            if (i + 1 < lines.size()) {
                take(lines[i]);
                offset_ += lines[i].size() + 1;
            }
        }
    }

    bool is_over() const { return over_; }

    TracedRun run;

private:
    void take(std::string_view line) {
        if (line.starts_with("+++")) {
            const bool exited = contains(line, "exited with ");
            run.exit_code = exited ? static_cast<int>(leading_number(after(line, "with "))) : -1;
            run.was_hit = run.was_hit || contains(line, "SIGKILL");
            over_ = true;
        } else if (const auto known = kinds.find(before(line, "(")); known != kinds.end()) {
            const bool injected = contains(line, "(INJECTED)");
            run.was_hit = run.was_hit || injected;
            has_worked_ = has_worked_ || injected;
            take_call({known->second, std::string(known->first)}, line);
        }
    }

    void take_call(Call call, std::string_view line) {
        const bool by_descriptor =
            call.kind == Kind::write || call.kind == Kind::truncate || call.kind == Kind::flush;
        auto paths = by_descriptor ? texts_in(line, "<", '>') : texts_in(line, "\"", '"');
        paths.resize(2);
        call.path = paths[0];
        call.target = call.kind == Kind::rename ? paths[1] : "";
        take_content(call, line);
        call.ordinal = ++counts_[call.kind == Kind::create ? call.path : call.name];
        if (contains(line, " = -1 ") || line.ends_with(" = ?") || contains(line, "CLONE_THREAD")) {
            return;
        }
        if (call.kind == Kind::create &&
            (!opened_.insert(call.path).second || !contains(line, "O_CREAT"))) {
            return;
        }
        if (call.kind == Kind::remove || call.kind == Kind::rename) {
            std::erase_if(opened_, [&](const std::string& path) {
                return path == call.path || path.starts_with(call.path + "/");
            });
        }
        has_worked_ = true;
        run.calls.push_back(std::move(call));
    }

    /// What a power cut needs to know: the bytes of a write and where they went.
    static void take_content(Call& call, std::string_view line) {
        const std::vector<std::uint64_t> numbers = numbers_in(line);
        if (call.kind == Kind::write && numbers.size() == 3) {
            auto data = texts_in(line.substr(line.find('"')), "\"", '"');
            call.bytes = data.empty() ? "" : data.front().substr(0, numbers[2]);
            call.offset = numbers[1];
        } else if (call.kind == Kind::truncate && !numbers.empty()) {
            call.offset = numbers.front();
        }
    }

    std::uint64_t offset_ = 0;
    std::map<std::string, int> counts_;
    std::set<std::string> opened_;  ///< these are known to exist, so opening does not create them
    bool has_worked_ = false;
    bool over_ = false;
};

std::vector<std::string> options_for(const Fault& fault) {
    std::vector<std::string> options{fmt::format(
        "--inject={}:{}:when={}{}", fault.at.name,
        fault.kind == Fault::Kind::kill || fault.kind == Fault::Kind::power_cut ? "signal=KILL"
                                                                                : "error=ENOSPC",
        fault.at.ordinal, fault.kind == Fault::Kind::full_disk ? "+" : "")};
    if (fault.at.kind == Kind::create) {
        // How many files are opened in all depends on timing. The event loop must stay in view.
        options.insert(options.end(), {"-P", fault.at.path, "-P", "anon_inode:[eventfd]"});
    }
    return options;
}

platform::Command under_strace(platform::Command command, const Path& trace,
                               const std::optional<Fault>& fault) {
    std::string traced = "--trace=ppoll";
    for (const auto& [name, kind] : kinds) {
        traced += concat(",?", name);
    }
    auto arguments = fault ? options_for(*fault) : std::vector<std::string>{};
    // With -D the process that we start becomes the program itself, so we can kill it.
    arguments.insert(arguments.end(), {"-D", "-q", "-y", "-xx", "-s", "100000000", traced, "-o",
                                       trace.utf8(), command.program.utf8()});
    command.arguments.insert(command.arguments.begin(), arguments.begin(), arguments.end());
    command.program = Path::from_utf8("/usr/bin/strace");
    command.environment["QT_NO_GLIB"] = "1";
    // The leak checker cannot work in a traced process.
    command.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    return command;
}

}  // namespace

std::string Fault::name() const {
    const char* const words[] = {"kill", "full", "short", "power"};
    const std::string file = Path::from_utf8(at.path).name();
    std::string name = fmt::format("{} {} {}", words[static_cast<int>(kind)],
                                   at.kind == Call::Kind::create ? file : at.name, at.ordinal);
    if (kind == Kind::power_cut) {
        name += concat(" ", variant_name(variant));
    }
    return name;
}

TracedRun run_traced(platform::Command command, const std::optional<Fault>& fault) {
    const TemporaryFolder folder;
    command.output = folder / "output";
    // Else the first program that finds no such folder makes one, and seems to rest after work.
    const std::filesystem::path runtime = (folder / "runtime").utf8();
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    command.environment["XDG_RUNTIME_DIR"] = runtime.string();
    auto process = platform::Process::start(under_strace(command, folder / "trace", fault));
    const auto deadline = std::chrono::steady_clock::now() + 2min;
    TraceReader reader;
    while (!reader.is_over() && std::chrono::steady_clock::now() < deadline) {
        platform::SystemClock().sleep(5ms);
        reader.read_on(folder / "trace");
    }
    process.kill();
    reader.run.output = platform::read_file_if_present(command.output);
    if (!reader.is_over()) {
        throw std::runtime_error(concat(command.program.utf8(), " hangs\n", reader.run.output));
    }
    return std::move(reader.run);
}

}  // namespace zodovez::test
