#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datanorm/import.h"
#include "platform/process.h"
#include "support/site.h"

namespace zodovez::test {

class RecordingDialogs final : public datanorm::Dialogs {
public:
    bool confirm(const datanorm::FileHeader& header) override;
    void open_progress(std::string_view caption) override;
    void show_progress(int percent) override;

    std::vector<datanorm::FileHeader> headers;
    std::vector<std::string> captions;
    bool confirms = true;
    std::function<void(std::string_view caption)> on_progress;
    std::function<void(int percent)> on_percent;
};

/// An office without articles, in which normbridge runs with the supplier 70001 chosen.
class ImportSite : public Site {
public:
    ImportSite();

    /// Ends the program and starts it again. False when it does not start.
    bool restart();
    /// Writes DATANORM.001 with these data lines between a header and a right control record.
    Path file_of(const std::vector<std::string>& lines, std::string_view currency = "EUR") const;
    /// Reads such a file and transfers it.
    datanorm::Outcome transfer(const std::vector<std::string>& lines,
                               std::string_view currency = "EUR");
    /// Replaces JOXFAKT.INI by these lines.
    void set_office_settings(std::string_view lines) const;

    Table data003() const;
    /// Appends an article as the invoicing application would have it.
    RecordNumber add_article(std::string_view number, std::string_view tax = "19,0 %") const;
    /// "NUMBER=VKNETTO1" for each article, in stored order.
    std::vector<std::string> price_list() const;

    /// Ends the program, and gives the command that imports DATANORM.001 in a process of its own.
    platform::Command unattended_import();

    RecordingDialogs dialogs;
    std::optional<datanorm::Import> import;
};

/// An A record with a list price.
std::string article_line(std::string_view number, std::string_view cents);

}  // namespace zodovez::test
