#include "platform/environment.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/clock.h"
#include "platform/native.h"

namespace zodovez::platform {
namespace {

/// The folder that `variable` names, else `zodovez` in the user's folder of that kind.
SystemFolder stand_in(const std::string& variable, const std::string& kind,
                      std::string_view usual_place) {
    if (const auto named = environment_variable(variable)) {
        return {Path::from_utf8(*named)};
    }
    const auto own = environment_variable(kind);
    const Path home = Path::from_utf8(environment_variable("HOME").value_or("."));
    return {(own ? Path::from_utf8(*own) : home / usual_place) / "zodovez"};
}

}  // namespace

std::optional<std::string> environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return value;
}

Path current_folder() {
    std::array<char, PATH_MAX> name{};
    if (::getcwd(name.data(), name.size()) == nullptr) {
        native::fail(Path::from_utf8("."), "als Verzeichnis gelesen");
    }
    return Path::from_utf8(name.data());
}

Path temporary_folder() { return Path::from_utf8(environment_variable("TMPDIR").value_or("/tmp")); }

SystemFolder windows_folder() { return stand_in("WINDIR", "XDG_CONFIG_HOME", ".config"); }

SystemFolder drive_c() { return stand_in("ZODOVEZ_DRIVE_C", "XDG_STATE_HOME", ".local\\state"); }

std::vector<std::string> dial_up_entries() { return {}; }

DateTime local_time(std::chrono::milliseconds since_epoch) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(since_epoch);
    const std::time_t seconds = whole.count();
    // The conversion takes the C library's lock and goes through the zone's rules, and a writer
    // stamps each record that it appends, many within one second: that second's answer is kept.
    struct Second {
        std::time_t seconds;
        Date date;
        int milliseconds;
    };
    thread_local std::optional<Second> last;
    if (!last || last->seconds != seconds) {
        std::tm local{};
        ::localtime_r(&seconds, &local);
        last = Second{seconds, Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                      ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000};
    }
    return {last->date, last->milliseconds + static_cast<int>((since_epoch - whole).count())};
}

}  // namespace zodovez::platform
