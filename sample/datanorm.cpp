#include "sample/datanorm.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "base/text.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace zodovez::sample {
namespace {

struct Family {
    std::string_view name, unit, main_group, group, discount_group;
    std::int64_t lowest_cents;
};

constexpr Family families[] = {
    {"Kugelhahn mit Flügelgriff"_1252, "PCE", "SAN", "ARMATUREN", "S10", 680},
    {"Kupferrohr halbhart", "MTR", "SAN", "ROHRE", "S20", 540},
    {"Rückschlagventil"_1252, "PCE", "SAN", "ARMATUREN", "S10", 1190},
    {"Heizkörperventil Eckform"_1252, "PCE", "HEI", "VENTILE", "H10", 1450},
    {"Umwälzpumpe Hocheffizienz"_1252, "PCE", "HEI", "PUMPEN", "H20", 14900},
    {"Ausdehnungsgefäß"_1252, "PCE", "HEI", "SPEICHER", "H10", 3850},
    {"Installationsrohr biegsam", "MTR", "ELE", "ROHRE", "E10", 65},
    {"Rohrschelle schallgedämmt"_1252, "SET", "BEF", "SCHELLEN", "", 210},
};
constexpr std::string_view materials[] = {"Messing vernickelt", "Edelstahl gebürstet"_1252,
                                          "Rotguss", "Stahl verzinkt", "Kunststoff weiß"_1252};
constexpr int sizes[] = {10, 15, 20, 25, 32, 40, 50};

constexpr std::string_view product_groups[] = {"S;SAN;;Sanitärtechnik;"_1252,
                                               "S;SAN;ARMATUREN;Absperrarmaturen;",
                                               "S;SAN;ROHRE;Rohre und Formteile;",
                                               "S;HEI;;Heizungstechnik;",
                                               "S;HEI;VENTILE;Ventile und Regler;",
                                               "S;HEI;PUMPEN;Pumpen;",
                                               "S;HEI;SPEICHER;Speicher und Gefäße;"_1252,
                                               "S;ELE;;Elektroinstallation;",
                                               "S;ELE;ROHRE;Leerrohre;",
                                               "S;BEF;;Befestigungstechnik;",
                                               "S;BEF;SCHELLEN;Schellen und Halter;"};
constexpr std::string_view discount_groups[] = {
    "R;S10;1;3000;Armaturen;", "R;S20;1;1250;Rohre;", "R;H10;1;3500;Heizungszubehör;"_1252,
    "R;H20;2;0750;Pumpen;", "R;E10;1;4200;Installationsmaterial;"};

/// The text with the lines of a dimension template, which every tenth article fills.
constexpr std::string_view template_key = "MASSE";

const Family& family_of(std::size_t ordinal) { return families[ordinal % std::size(families)]; }
int size_of(std::size_t ordinal) { return sizes[ordinal % std::size(sizes)]; }

/// Writes lines in code page 850 between a header and the control record that counts them.
class DatanormWriter {
public:
    DatanormWriter(const Path& path, char kind, std::string_view content)
        : file_(platform::File::open(path, platform::Access::exclusive, platform::Creation::anew)) {
        for (int byte = 255; byte >= 0; --byte) {
            const std::string converted = from_cp850(std::string(1, static_cast<char>(byte)));
            to_cp850_[static_cast<unsigned char>(converted.front())] = static_cast<char>(byte);
        }
        add(
            fmt::format("V;050;{};20240301;EUR;{};(c) Brünner Haustechnik;BHT;Brünner Haustechnik "
                        "KG;Großhandel für Sanitär und Heizung;Vertrieb;Am Güterbahnhof 12;D;34117;"
                        "Kassel;"_1252,
                        kind, content));
    }

    void add(std::string_view line) {
        for (const char character : line) {
            pending_ += to_cp850_[static_cast<unsigned char>(character)];
        }
        pending_ += crlf;
        ++lines_;
        if (pending_.size() > 1024 * 1024) {
            write_pending();
        }
    }

    void finish() {
        add(fmt::format("E;{};Ende der Datei;", lines_ + 1));
        write_pending();
    }

private:
    void write_pending() {
        file_.write(file_.size(), pending_);
        pending_.clear();
    }

    platform::File file_;
    std::array<char, 256> to_cp850_{};
    std::string pending_;
    std::size_t lines_ = 0;
};

void write_article(DatanormWriter& file, std::size_t ordinal, const PriceList& list) {
    const Family& family = family_of(ordinal);
    const auto [number, name, cents] = listed_article(ordinal, list);
    const std::string_view material = materials[ordinal % std::size(materials)];
    const bool has_dimensions = ordinal % 10 == 9;
    const int price_flag = family.discount_group.empty() ? 2 : 1;
    file.add(
        fmt::format("A;N;{0};{1};{2};{3};{4};1;{5};{6};{7};{8};{9};;;;;;40{10:011};;{11};{12};"
                    "{13};T{0};;;;;;",
                    number, name, material, family.unit, price_flag, cents, family.discount_group,
                    family.main_group, family.group, upper(before(family.name, " ").substr(0, 15)),
                    ordinal, ordinal % 3 * 5, 12 + ordinal / 20, has_dimensions ? 6 : 4));

    const std::array<std::string, 6> text = {
        std::string("Für Neubau und Sanierung geeignet"_1252),
        concat("Werkstoff: ", material),
        fmt::format("Nennweite DN {}, PN {}", size_of(ordinal), 10 + ordinal % 4 * 2),
        fmt::format("Temperatur bis {} °C"_1252, 70 + ordinal % 6 * 10),
        std::string("Fünf Jahre Gewährleistung"_1252),
        "Lieferung ab Lager"};
    for (std::size_t line = 0; line < text.size() - (has_dimensions ? 1 : 0); ++line) {
        file.add(fmt::format("T;N;T{};1;{:02};{};", number, line + 1, text[line]));
    }
    if (has_dimensions) {
        file.add(fmt::format("D;N;{};01;E;${}${}$;{};", number, 40 + ordinal % 90,
                             size_of(ordinal) + 18, template_key));
    }
}

template <class Lines>
void write_groups(const Path& path, char kind, std::string_view content, const Lines& lines) {
    DatanormWriter file(path, kind, content);
    for (const std::string_view line : lines) {
        file.add(line);
    }
    file.finish();
}

}  // namespace

ListedArticle listed_article(std::size_t ordinal, const PriceList& list) {
    const Family& family = family_of(ordinal);
    const auto surcharge = static_cast<std::int64_t>(ordinal * 37 % 200);
    const std::int64_t cents = family.lowest_cents * (100 + surcharge) / 100;
    return {fmt::format("{}-{}", family.main_group, 100001 + ordinal),
            fmt::format("{} DN {}", family.name, size_of(ordinal)),
            cents * (100 + list.rise_in_percent) / 100};
}

DatanormFiles write_datanorm_files(const Path& folder, const PriceList& list) {
    platform::make_folders(folder);
    DatanormFiles files{folder / "DATANORM.001", folder / "DATANORM.WRG", folder / "DATANORM.RAB"};
    write_groups(files.product_groups, 'S', "Warengruppen", product_groups);
    write_groups(files.discount_groups, 'R', "Rabattgruppen", discount_groups);

    DatanormWriter file(files.articles, 'A', "Preisliste Haustechnik");
    file.add(fmt::format("T;N;{};1;01;Baulänge $$$ mm, Bauhöhe $$ mm;"_1252, template_key));
    for (std::size_t ordinal = 0; ordinal < list.articles; ++ordinal) {
        write_article(file, ordinal, list);
    }
    file.finish();
    return files;
}

}  // namespace zodovez::sample
