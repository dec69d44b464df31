#pragma once

#include <cstddef>
#include <string_view>

#include "common/context.h"

namespace zodovez::datanorm {

struct FileHeader;

/// What an import shows besides message boxes. As it stands it serves an import without a window:
/// it shows nothing and confirms every file.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// Shows the header of a checked file; true when the user wants the file read.
    virtual bool confirm(const FileHeader& /*header*/) { return true; }
    virtual void open_progress(std::string_view /*caption*/) {}
    virtual void show_progress(int /*percent*/) {}
    virtual void close_progress() {}
};

/// Keeps the progress window open and drawn for as long as it lives.
class Progress {
public:
    Progress(Context& context, Dialogs& dialogs, std::string_view caption, std::size_t total);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    /// Says how many of the total are done. Cheap enough to call for every record.
    void reach(std::size_t done);

private:
    Ui& ui_;
    Dialogs& dialogs_;
    std::size_t total_;
    int shown_ = 0;
};

}  // namespace zodovez::datanorm
