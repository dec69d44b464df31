/*
 * Runs each input as a webshop plug-in script against a small shop without orders of its own
 * making. The script is written into the plug-in file of a restored site and started with a fixed
 * order mail. A user interface that loses patience bounds its running time. Afterwards the script
 * must have unwound completely and left the folders outside its own alone.
 */
#include "base/text.h"
#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "language/language_table.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "sample/shop.h"
#include "webshop/scripts/plug_ins.h"

namespace zodovez::fuzz {
namespace {

using namespace webshop;

/// Ends a script long before its own bounds would, so that loops do not take all the time.
class ImpatientUi final : public Ui {
public:
    void warn(std::string_view /*title*/, std::string_view /*text*/) override {}
    bool ask(std::string_view /*title*/, std::string_view /*text*/) override { return true; }
    void show_status(std::string_view /*text*/) override {}
    void show_details(std::string_view /*text*/) override {}
    void repaint() override {
        // Set to 1000, it lets 999 repaints pass and throws at the 1000th. From the initial 0 it
        // would count to -1 and on, and not throw, so feed sets it for each run.
        if (--patience == 0) {
            throw Error(ErrorNumber::limit_exceeded, "Genug.");
        }
    }

    int patience = 0;
};

/// The input is a section of WEBSHOP.PLG.
class ScriptTarget final : public Target {
public:
    void feed(std::string_view input) override {
        snapshot_.restore();
        // This context has a log of its own, which restoring the site doesn't clear.
        context_.log = {orderpost_log};
        ui_.patience = 1000;
        // The input becomes the body between a start and an end line, so that it needn't hit upon
        // that frame itself.
        platform::write_file(site_ / plug_in_file,
                             concat("[START:'Bestellung','']\r\n", input, "\r\n[END]\r\n"));
        Shop shop(context_);
        ScriptRun run{shop, {mail_.from, mail_.subject, mail_.text}};
        accepted([&] { web_plugin(run, "Bestellung", mail_.text, mail_.from); });
        // This must hold after an `Error` too, including the one from lost patience, so the depth
        // has to be counted down while the exception passes.
        require(run.depth == 0, "every script has ended");
        // The number of entries beside the program folder is fixed, so a single file written there
        // shows up.
        require(platform::list_entries(site_.root.path()).size() == 3 &&
                    platform::list_entries(context_.windows.folder).empty(),
                "a script writes below the program folder only");
    }

private:
    static test::Site& with_shop(test::Site& site) {
        sample::make_office(site.context.folder, sample::OfficeSize::empty());
        sample::make_shop(site.context.folder);
        // Removed before the snapshot is taken, so no restore brings this folder back.
        platform::remove_tree(site / "DATEN");
        return site;
    }

    test::Site site_;
    Snapshot snapshot_{with_shop(site_)};
    ImpatientUi ui_;
    Context context_{
        Places(site_.context), site_.clock,     ui_,
        site_.launcher,        {orderpost_log}, std::make_unique<language::LanguageTable>()};
    sample::ShopMail mail_ = sample::plain_order_mail();
};

}  // namespace

std::unique_ptr<Target> script_target() { return std::make_unique<ScriptTarget>(); }

}  // namespace zodovez::fuzz
