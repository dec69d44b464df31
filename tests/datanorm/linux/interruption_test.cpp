#include <gmock/gmock.h>

#include "../support/import_site.h"
#include "support/faults/sweep.h"
#include "support/programs.h"

namespace zodovez::datanorm {
namespace {

using test::article_line;

/// A known article, a new number that comes twice and an article without a number.
platform::Command prepare(test::ImportSite& site) {
    site.import->change_settings(
        [](SupplierSettings& all) { all.ausimport = Treatment::overwrite; });
    site.add_article("KNOWN");
    site.file_of({article_line("TWICE", "200"), article_line("KNOWN", "300"),
                  article_line("", "400"), article_line("TWICE", "500")});
    return site.unattended_import();
}

TEST(Interruption, AnImportRunAgainEndsAsAnUndisturbedOne) {
    test::ImportSite site;
    const platform::Command import = prepare(site);
    const test::Snapshot start({site.root.path()});
    std::vector<std::string> after_once_more;
    const auto finish = [&](const test::TracedRun& run, const auto& fault) {
        if (run.exit_code != 0) {
            EXPECT_EQ(test::run(import).exit_code, 0) << site.logged();
        }
        EXPECT_THAT(site.price_list(),
                    testing::ElementsAre("KNOWN=3,00", "TWICE=2,00", "=4,00", "TWICE=5,00"));
        EXPECT_THAT(site.data003().check_indexes(), testing::IsEmpty());
        // Run once more, it imports the list again as it would after an undisturbed run.
        EXPECT_EQ(test::run(import).exit_code, 0) << site.logged();
        if (!fault) {
            after_once_more = site.price_list();
        }
        EXPECT_EQ(site.price_list(), after_once_more);
        EXPECT_THAT(site.data003().check_indexes(), testing::IsEmpty());
    };
    test::sweep({import, [&] { start.restore(); }, finish, 60, &start});
}

}  // namespace
}  // namespace zodovez::datanorm
