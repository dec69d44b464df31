/*
 * Turns one fuzzer input into a supplier's files and imports them into a small sample office that
 * is reset before each input. The first transfer may be refused but must not fail, and the second
 * must leave the count of numbered articles as it was. Afterwards the site and the indexes of the
 * article table are checked.
 */
#include <algorithm>

#include "base/text.h"
#include "datanorm/import.h"
#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "platform/file_system.h"
#include "sample/office.h"

namespace zodovez::fuzz {
namespace {

using namespace datanorm;

/// The input holds a supplier's files DATANORM.001, .WRG and .RAB. They are read and transferred
/// twice, so that the second transfer meets known articles.
class DatanormTarget final : public Target {
public:
    // Restoring comes first, so that a result depends on this input alone and can be repeated.
    void feed(std::string_view input) override {
        snapshot_.restore();
        import(input);
        require_no_surprise(site_);
        require_sound_indexes(articles());
    }

private:
    // Called while snapshot_ is being initialised, so the office is complete and reduced to two
    // tables before the snapshot is taken.
    static test::Site& with_office(test::Site& site) {
        sample::make_office(site.context.folder, {0, 2, 1, 0});
        for (const std::string_view table : sample::table_names) {
            if (table != "DATA003" && table != "DATA004") {
                std::ranges::for_each(files_of_table(site / concat("DATEN\\", table, ".DBF")),
                                      platform::remove_file);
            }
        }
        return site;
    }

    Path articles() const { return site_ / "DATEN\\DATA003.DBF"; }

    /// An article without a number is new at every import.
    std::size_t numbered_articles() const {
        const Table table = Table::open(articles(), Access::read_only);
        std::size_t count = 0;
        for (const Record& article : table.records()) {
            count += article.trimmed("ARTNR").empty() ? 0 : 1;
        }
        return count;
    }

    void import(std::string_view input) {
        Dialogs unattended;
        Import import = Import::dn5(site_.context, unattended).value();
        require(import.choose_supplier("70001"), "the sample office has its supplier");
        for (const auto& [name, bytes] : files_in(input)) {
            read(import, name, bytes);
        }
        // Input that yields nothing to transfer ends here without a complaint.
        if (import.ready()) {
            require(import.transfer() != Outcome::failed,
                    concat("what was read can be transferred\n", site_.logged()));
            // Counted after the first transfer, so new articles are allowed there and only the
            // second one is held to the number.
            const std::size_t count = numbered_articles();
            import.transfer();
            require(numbered_articles() == count, "a second transfer doubles no article");
        }
    }

    // All parts go through the same file, one after another. The ending of the name chooses the
    // reader, and any other name counts as an article file.
    void read(Import& import, std::string_view name, std::string_view bytes) const {
        const Path file = site_ / "DATANORM.DAT";
        platform::write_file(file, bytes);
        if (name.ends_with(".WRG")) {
            import.read_product_groups(file);
        } else if (name.ends_with(".RAB")) {
            import.read_discount_groups(file);
        } else {
            import.read_articles(file);
        }
    }

    // Has to stay declared before snapshot_, whose initialiser fills this site.
    test::Site site_;
    Snapshot snapshot_{with_office(site_)};
};

}  // namespace

std::unique_ptr<Target> datanorm_target() { return std::make_unique<DatanormTarget>(); }

}  // namespace zodovez::fuzz
