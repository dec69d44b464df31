/*
 * Builds an office folder for a test, runs the import in it and gives short ways to write input
 * files and read the results. The constructor makes the office first and then starts the import,
 * and restart can replace it at any time. The dialogs record what they are shown and pass progress
 * on to hooks, if a test has set them.
 */
#include "import_site.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "support/programs.h"

namespace zodovez::test {

bool RecordingDialogs::confirm(const datanorm::FileHeader& header) {
    headers.push_back(header);
    return confirms;
}

void RecordingDialogs::open_progress(std::string_view caption) {
    captions.emplace_back(caption);
    if (on_progress) {
        on_progress(caption);
    }
}

void RecordingDialogs::show_progress(int percent) {
    if (on_percent) {
        on_percent(percent);
    }
}

ImportSite::ImportSite() {
    context.log.style = datanorm::normbridge_log;
    sample::make_office(context.folder, {.customers = 0, .articles = 0, .documents = 0});
    EXPECT_TRUE(restart());
}

// The old import must be gone before the new one starts, since it holds the work tables and the
// start would be refused. After a failed start import stays empty and the result is false.
bool ImportSite::restart() {
    import.reset();
    if (auto started = datanorm::Import::dn5(context, dialogs)) {
        import.emplace(std::move(*started));
    }
    return import && import->choose_supplier("70001");
}

Path ImportSite::file_of(const std::vector<std::string>& lines, std::string_view currency) const {
    const Path path = *this / "DATANORM.001";
    // The count includes the V and E lines. An element that itself contains line ends still counts
    // as one line. Each call overwrites the file of the one before.
    platform::write_file(path, fmt::format("V;050;A;20240301;{};\r\n{}\r\nE;{};\r\n", currency,
                                           join(lines, crlf), lines.size() + 2));
    return path;
}

datanorm::Outcome ImportSite::transfer(const std::vector<std::string>& lines,
                                       std::string_view currency) {
    EXPECT_TRUE(import->read_articles(file_of(lines, currency)));
    return import->transfer();
}

void ImportSite::set_office_settings(std::string_view lines) const {
    // Replaces the whole file, so settings from an earlier call are lost.
    platform::write_file(*this / "JOXFAKT.INI", concat("[Zodovez]\r\n", lines, crlf));
}

Table ImportSite::data003() const {
    return Table::open(*this / "DATEN\\DATA003.DBF", Access::shared);
}

RecordNumber ImportSite::add_article(std::string_view number, std::string_view tax) const {
    Table table = data003();
    Record article = sample::invented_record(table, table.record_count());
    // Fixed values replace the invented ones where tests compare: a price of 1 and a stock of 42
    // tell an untouched article from an imported one.
    article.set_text("ARTNR", number);
    article.set_text("MWSTSATZ", tax);
    article.set_number("VKNETTO1", 1);
    article.set_number("BESTAND", 42);
    return table.append(article).value();
}

std::vector<std::string> ImportSite::price_list() const {
    const Table table = data003();
    std::vector<std::string> list;
    for (const Record& article : table.records()) {
        list.push_back(
            concat(article.trimmed("ARTNR"), "=", decimal_text(article.number("VKNETTO1"), 2)));
    }
    return list;
}

// Ends the site's own import, as the other program needs the same tables. Until the next restart,
// import is empty.
platform::Command ImportSite::unattended_import() {
    import.reset();
    platform::Command command = command_for(context, "NORMBRIDGE.EXE");
    command.program = Path::from_utf8(UNATTENDED_IMPORT);
    return command;
}

std::string article_line(std::string_view number, std::string_view cents) {
    // The price is field 9, in cents: "200" is shown as 2,00 in price_list.
    return fmt::format("A;N;{0};Artikel {0};;PCE;1;1;{1};", number, cents);
}

}  // namespace zodovez::test
