#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "datanorm/prices/rules.h"
#include "table/table.h"

namespace zodovez::datanorm {

/// What becomes of an article that the article table holds already. The values are stored.
enum class Treatment { leave = 1, prices_only = 2, overwrite = 3 };

/// How one supplier's articles are imported.
struct SupplierSettings {
    RuleBlocks blocks;
    int kurztext = 0;       ///< 1: the description is the short text; else the long text
    bool notizen = false;   ///< write the import note
    bool aufstock = false;  ///< fill up or cut article numbers to `stellen` characters
    int stellen = 0;
    bool kuerzel = false;  ///< add `praefix` to article numbers
    int vor = 0;           ///< 1: in front; else behind
    std::string praefix;
    double mwst = 0;  ///< the tax rate in percent
    std::string lagerort;
    bool neuimport = false;  ///< new articles only, whatever `ausimport` says
    bool lagerartik = false;
    bool bestand = false;  ///< the stock is managed
    Treatment ausimport = Treatment::leave;

    Treatment treatment() const { return neuimport ? Treatment::leave : ausimport; }

    friend bool operator==(const SupplierSettings&, const SupplierSettings&) = default;
};

/// Whether article numbers may be filled up to that many characters.
constexpr bool is_valid_stellen(int stellen) { return stellen >= 4 && stellen <= 13; }

/// The settings that a supplier begins with.
SupplierSettings neu_setup();

/// DATEN\LFTSET.DBF, held exclusively, with one record for each supplier.
class SettingsTable {
public:
    /// Creates the table where it is missing. Nothing when it is in use.
    static std::optional<SettingsTable> open(const Places& places);

    /// Makes the supplier's settings the current ones. A new supplier gets the defaults.
    void choose(std::string_view liefernr);
    const SupplierSettings& current() const { return current_; }
    /// Replaces the chosen supplier's settings, on the disk too.
    void store(const SupplierSettings& settings);

private:
    explicit SettingsTable(Table table) : table_(std::move(table)) {}
    RecordNumber append_defaults(std::string_view liefernr);

    Table table_;
    RecordNumber position_ = 0;
    SupplierSettings current_;
};

}  // namespace zodovez::datanorm
