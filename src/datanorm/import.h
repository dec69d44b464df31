#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "datanorm/dialogs.h"
#include "datanorm/prices/supplier_settings.h"
#include "datanorm/reading/articles.h"
#include "datanorm/suppliers.h"
#include "datanorm/transfer/transfer.h"

namespace zodovez::datanorm {

inline constexpr LogStyle normbridge_log{.file = "ZODOVEZ.LOG", .before_number = "V.3.0/Nr.:"};

/// One run of normbridge. The import window works through it, and so can a caller without one:
///
///     Dialogs unattended;
///     auto import = Import::dn5(context, unattended);
///     if (import && import->choose_supplier("70001") && import->read_articles(file)) {
///         import->transfer();
///     }
///
/// A step that fails is logged, shown to the user and reported by its result.
class Import {
public:
    /// Makes the work folder and the empty group tables, and opens suppliers and settings.
    /// Nothing, after a message, when that fails or another copy of the program runs.
    static std::optional<Import> dn5(Context& context, Dialogs& dialogs);

    Context& context() const { return context_; }

    /// All suppliers, by name.
    std::vector<Supplier> suppliers() const;
    /// Makes the supplier and its stored settings the current ones.
    bool choose_supplier(const Supplier& supplier);
    /// The same for the supplier of that number; false when there is none.
    bool choose_supplier(std::string_view liefernr);
    void forget_supplier() { lie_.reset(); }
    const std::optional<Supplier>& lie() const { return lie_; }

    /// The chosen supplier's settings. A change is stored at once.
    const SupplierSettings& settings() const { return lftset_.current(); }
    bool change_settings(const std::function<void(SupplierSettings&)>& change);

    /// These check the file, have the user confirm its header, and read it. A file that is refused
    /// changes nothing. Articles replace those read before; groups are added.
    bool read_articles(const Path& file);
    bool read_product_groups(const Path& file);
    bool read_discount_groups(const Path& file);

    /// Nothing until an article file has been read whole.
    const std::optional<WorkArticles>& articles() const { return articles_; }
    const Table& dataw() const { return dataw_; }
    const Table& datar() const { return datar_; }

    /// Whether a supplier is chosen and articles are read, as `transfer` needs.
    bool ready() const { return lie_ && articles_; }
    Outcome transfer();

    /// The edge of a step: when it fails, logs that, shows `failure` with the cause and gives
    /// false.
    bool carry_out(std::string_view failure, const std::function<void()>& step) const;

private:
    Import(Context& context, Dialogs& dialogs, Table dataw, Table datar, Table data004,
           SettingsTable lftset);
    /// The second half of `dn5`: opens the application's suppliers and our settings.
    static std::optional<Import> start(Context& context, Dialogs& dialogs, Table dataw,
                                       Table datar);
    bool read(const Path& file, const std::function<void(const FileHeader&)>& reader);

    Context& context_;
    Dialogs& dialogs_;
    Table dataw_;
    Table datar_;
    Table data004_;
    SettingsTable lftset_;
    std::optional<Supplier> lie_;
    std::optional<WorkArticles> articles_;
};

}  // namespace zodovez::datanorm
