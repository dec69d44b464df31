#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "mailer/queue/attachments.h"
#include "support/site.h"

// What the targets have in common.

namespace zodovez::fuzz {

/// Throws, and no `Error`, unless the promise is kept.
void require(bool kept, std::string_view promise);

/// Runs a step that may refuse its input with an `Error`; false when it did.
template <class Step>
bool accepted(Step&& step) {
    try {
        step();
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// An input of several files: each begins with a line such as "==> PARTS.DBF". Unlike lengths, such
/// marks survive the fuzzer's insertions. The names are unchecked.
std::vector<mailer::Attachment> files_in(std::string_view input);

/// Requires that the programs have logged no exception other than an `Error`.
void require_no_surprise(const test::Site& site);

/// Requires that every tag of the table agrees with its records.
void require_sound_indexes(const Path& table);

/// A site as it was once, so that every input meets the same one.
class Snapshot {
public:
    explicit Snapshot(test::Site& site);

    /// No file of the site may be open.
    void restore() const;

private:
    void take(const Path& folder);

    test::Site& site_;
    DateTime time_;
    std::vector<Path> folders_;
    std::vector<std::pair<Path, std::string>> files_;
};

}  // namespace zodovez::fuzz
