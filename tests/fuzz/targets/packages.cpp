#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "synchronisation/journal/journal.h"
#include "synchronisation/merge/transfer_merge.h"
#include "synchronisation/packages/gzip.h"
#include "synchronisation/packages/incoming.h"
#include "synchronisation/packages/package_file.h"
#include "synchronisation/packages/package_mail.h"
#include "synchronisation/stations/station_copy.h"

namespace zodovez::fuzz {
namespace {

using namespace synchronisation;

/// The input is a package. As chance never meets a checksum, it is also tried as the content of a
/// sound gzip stream.
class PackageTarget final : public Target {
public:
    void feed(std::string_view input) override {
        GzipWriter wrapped;
        wrapped.write(input);
        unpack(input);
        unpack(wrapped.finish());
    }

private:
    void unpack(std::string_view package) const {
        const Path folder = root_ / "PAKET";
        PackageContent content;
        const bool is_whole = accepted([&] { content = examine_package(package); });
        const bool unpacks = accepted([&] { xdecompress(package, folder); });
        require(is_whole == unpacks, "a package that was found whole can be unpacked");
        require(!is_whole || is_bare(package) == content.bare, "both readings agree");
        require(platform::list_folders(folder).empty(), "an entry makes no folder");
        platform::remove_tree(folder);
        require(platform::list_entries(root_.path()).empty(), "no entry leaves its folder");
    }

    test::TemporaryFolder root_;
};

/// The input holds the files of a package mail, behind one whose name is the mail's subject and
/// whose content is its text. A station or the head office takes them into its tables.
class TransferTarget final : public Target {
public:
    void feed(std::string_view input) override {
        snapshot_.restore();
        const std::vector<mailer::Attachment> files = files_in(input);
        const mailer::ReceivedMail mail{"peer@example.org", files.front().name, files.front().bytes,
                                        mailer::pack_attachments(std::span(files).subspan(1))};
        as_acknowledgement_of_station(mail);
        receive(mail, contains(mail.message, "SYNCMAST") ? Side::station : Side::head_office);
        require_no_surprise(site_);
        for (const ExchangedTable& table : exchanged_tables) {
            if (contains(input, table.name)) {
                require_sound_indexes(live_table_path(site_.context, table));
            }
        }
    }

private:
    static test::Site& with_office(test::Site& site) {
        sample::make_office(site.context.folder, {2, 2, 1, 1});
        Journal::create(head_office_folders(site.context).journal);
        return site;
    }

    static Record station_that_takes_all() {
        Record row(create_ini_kette());
        row.set_logical("AKTIV", true);
        row.set_text("EINMALID", "STATION");
        for (const ExchangedTable& table : exchanged_tables) {
            for (const Direction direction : {Direction::to_station, Direction::to_head_office}) {
                for (const char* suffix : {"AKT", "NEW", "MOD"}) {
                    row.set_logical(setting_field(table, direction, suffix), true);
                }
            }
        }
        modify_setupkern(row);
        return row;
    }

    /// Nothing here may throw: it would do so in every later run too, and so end the exchange.
    void receive(const mailer::ReceivedMail& mail, Side side) {
        Run run{site_.context, side, "Abgleich"};
        const PeerFolders peer = head_office_folders(site_.context);
        platform::make_folders(peer.incoming);
        mailfiles_aufteil(run, peer, mail);
        empfang_pruef2(peer);
        if (side == Side::station) {
            take_over_settings(site_.context);
            read_station_copy(site_.context);
        }
        verarbeitung(run, peer, station_);
        require(waiting_transfers(peer).empty(), "no transfer waits for ever");
    }

    test::Site site_;
    Snapshot snapshot_{with_office(site_)};
    Record station_ = station_that_takes_all();
};

}  // namespace

std::unique_ptr<Target> package_target() { return std::make_unique<PackageTarget>(); }
std::unique_ptr<Target> transfer_target() { return std::make_unique<TransferTarget>(); }

}  // namespace zodovez::fuzz
