/*
 * Sets up one computer of the demo below its own folder, runs installed programs on it and treats
 * each sign of trouble as the end of the demo. Computers built with the same root share the folder
 * `post`, so mail sent from one can be fetched by another. Failures, among them a question from
 * the user interface, go through `require`, which throws.
 */
#include "sample/demo/computer.h"

#include "base/text.h"
#include "common/files.h"
#include "datanorm/import.h"
#include "language/language_table.h"
#include "mailer/accounts/account_file.h"
#include "platform/file_system.h"
#include "sample/company/setup.h"
#include "sample/installation.h"
#include "sample/office.h"
#include "sample/shop.h"

namespace zodovez::sample {

void require(bool condition, std::string_view expectation) {
    if (!condition) {
        throw Error(ErrorNumber::unexpected, concat("expected ", expectation));
    }
}

Computer::Computer(const Path& root, const Path& programs, std::string_view name)
    : name_(name),
      post_(root / "post"),
      context_{make_places(root / name),
               clock_,
               ui_,
               launcher_,
               {datanorm::normbridge_log},
               std::make_unique<language::LanguageTable>(),
               0} {
    make_office(context_.folder);
    make_shop(context_.folder);
    for (const Path& program : platform::list_files(programs, "*.EXE")) {
        install_program(context_, program);
    }
}

void Computer::add_account(std::string_view account, std::string_view address) {
    platform::append_to_file(context_.windows.for_writing(mailer::account_file_name),
                             account_section(folder_account(post_), account, address));
}

void Computer::run(std::string_view program) {
    platform::Command command = command_for(context_, program);
    command.output = context_.drive_c.for_writing("OUTPUT.TXT");
    auto process = platform::Process::start(command);
    const auto exit_code = process.wait(std::chrono::minutes(1));
    // A program still running after the minute is stopped before its logs are read.
    process.kill();
    // The logs come before the exit code, so a logged error is reported in its own words.
    require_clean_logs();
    require(exit_code == 0,
            concat(program, " to end well at ", name_, "\n", readdat(command.output)));
}

void Computer::require_clean_logs() const {
    // A log may exist as long as it is empty; one byte in it fails the check.
    for (const Path& folder : {context_.folder, context_.drive_c.folder}) {
        for (const Path& log : platform::list_files(folder, "*.LOG")) {
            const std::string logged = readdat(log);
            require(logged.empty(), concat("no error in ", log.text(), "\n", logged));
        }
    }
}

Table Computer::open(std::string_view table) const {
    return Table::open(context_.folder / table, Access::shared);
}

bool Computer::Unattended::ask(std::string_view /*title*/, std::string_view text) {
    // This throws, so the return below only satisfies the compiler.
    require(false, concat("no question, but got: ", text));
    return false;
}

}  // namespace zodovez::sample
