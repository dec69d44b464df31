#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"
#include "common/error_log.h"
#include "common/launcher.h"
#include "platform/clock.h"
#include "platform/environment.h"

namespace zodovez {

struct Context;

/// What a procedure can show to the user.
class Ui {
public:
    virtual ~Ui() = default;
    /// A modal box with an exclamation mark and "OK".
    virtual void warn(std::string_view title, std::string_view text) = 0;
    /// A modal question; true for "Ja".
    virtual bool ask(std::string_view title, std::string_view text) = 0;
    /// The two lines of the status window.
    virtual void show_status(std::string_view text) = 0;
    virtual void show_details(std::string_view text) = 0;
    /// Keeps the windows drawn during long work and drops what is typed or clicked meanwhile.
    /// Cheap enough to call for every record.
    virtual void repaint() = 0;
};

/// The numbered texts. Callers use `viewtext`.
class Texts {
public:
    virtual ~Texts() = default;
    virtual std::string_view text(Context& context, int number) = 0;
};

/// Where one installation keeps its files.
struct Places {
    Path folder;  ///< the invoicing application's program folder
    platform::SystemFolder windows;
    platform::SystemFolder drive_c;

    /// The current folder and what the environment says.
    static Places of_this_process();
};

/// The surroundings of a program, handed to every procedure in place of globals.
struct Context : Places {
    platform::Clock& clock;
    Ui& ui;
    Launcher& launcher;
    ErrorLog log;
    /// Null in a program that shows fixed texts only.
    std::unique_ptr<Texts> texts{};
    /// Scales the waits that exist for people or for the schedule; 0 drops them.
    double pace = 1;
    /// The number of the text that titles message boxes, in place of the fixed "Meldung".
    std::optional<int> message_title{};
};

/// `ZODOVEZ_PACE`, or 1.
double pace_of_this_process();

}  // namespace zodovez
