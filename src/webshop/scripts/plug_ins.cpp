#include "webshop/scripts/plug_ins.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/file_system.h"
#include "webshop/library/setting_texts.h"
#include "webshop/scripts/interpreter.h"
#include "webshop/scripts/statements.h"

namespace zodovez::webshop {
namespace {

Value& absender(ScriptRun& run) { return run.shop.publics["_ABSENDER"]; }

/// Whether a line of the form [START:'subject','sender'] names the mail.
bool header_fits(std::string_view header, std::string_view subject, std::string_view sender) {
    const std::string_view inside = after(header.substr(0, header.size() - 1), ":");
    const auto pieces = split(inside, "'");
    if (pieces.size() != 5 || pieces[2] != ",") {
        return false;
    }
    const std::string wanted = replace_all(pieces[1], " ", "");
    return !wanted.empty() && begins_with(replace_all(subject, " ", ""), wanted) &&
           begins_with(sender, trim(pieces[3]));
}

std::string run_section(ScriptRun& run, std::string text, std::string_view script) {
    if (run.depth > 0) {
        return script_joxteil(run, text, script);  // at the cost of the section that has called
    }
    run.cost = {};
    const Value sender = absender(run);
    try {
        return script_joxteil(run, text, script);
    } catch (const Error& error) {
        log_error(run.shop.context, error.number(),
                  concat("Ein Abschnitt von ", plug_in_file, " wurde abgebrochen: ", error.what()));
        absender(run) = sender;
        return text;
    }
}

std::string run_sections(ScriptRun& run, std::string_view file, std::string_view subject,
                         std::string text) {
    bool collecting = false;
    std::string script;
    for (const std::string_view line : script_lines(file)) {
        if (begins_with(line, "[START:")) {
            collecting = collecting || header_fits(line, subject, display_text(absender(run)));
        } else if (collecting && begins_with(line, "[END]")) {
            collecting = false;
            text = run_section(run, std::move(text), std::exchange(script, {}));
        } else if (collecting) {
            script.append("\r").append(line);
        }
    }
    return text;
}

}  // namespace

std::optional<PlugInResult> web_plugin(ScriptRun& run, std::string_view subject,
                                       std::string_view text, std::string_view sender) {
    Context& context = run.shop.context;
    absender(run) = std::string(trim(sender));
    const std::string file = platform::read_file_if_present(context.folder / plug_in_file);
    if (file.empty()) {
        return std::nullopt;
    }
    const std::string input(trim(text));
    const std::string output = run_sections(run, replace_all(file, "\n", ""), subject, input);
    attempt(context, [&] { platform::write_file(context.folder / "OUTPUT.TXT", output); });
    attempt(context, [&] { platform::write_file(context.folder / "INPUT.TXT", input); });
    if (output == input) {
        return std::nullopt;
    }
    PlugInResult result{std::string(trim(output)), std::string(trim(subject)),
                        std::string(trim(display_text(absender(run))))};
    run.shop.publics["_PTEXTBLOCK"] = result.textblock;
    run.shop.publics["_PBETREFF"] = result.betreff;
    run.shop.publics["_PABSENDER"] = result.absender;
    return result;
}

}  // namespace zodovez::webshop
