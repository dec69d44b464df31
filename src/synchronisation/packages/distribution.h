#pragma once

#include <string>
#include <string_view>

#include "base/path.h"
#include "synchronisation/run.h"

// From a folder of exported files to packages, and from their part tables back to whole tables.

namespace zodovez::synchronisation {

/// "007"
std::string three_digits(int number);

/// The package folder "MAIL007" in `folder`.
Path package_folder(const Path& folder, int number);

/// Splits every table of the folder that is above the limit into part tables, and leaves it empty.
void aufteil_grdbf(Run& run, const Path& folder);

/// Moves the files of the folder into package folders and packs those. False, with nothing changed,
/// when they are too much for one transfer.
bool aufteil_anlagen(Run& run, const Path& folder);

/// Appends the part tables of the folder to their table, in order, and deletes them. A damaged one
/// is logged and left out.
void join_parts(Context& context, const Path& folder);

/// Whether the failure lies in a file's content, so that trying again later is of no use.
bool is_damage(const Error& error);

/// Runs a step on received files. When they prove damaged, logs that and gives false; any other
/// failure is passed on.
template <class Step>
bool unless_damaged(Context& context, Step&& step) {
    try {
        step();
        return true;
    } catch (const Error& error) {
        if (!is_damage(error)) {
            throw;
        }
        errhand(context, error);
        return false;
    }
}

}  // namespace zodovez::synchronisation
