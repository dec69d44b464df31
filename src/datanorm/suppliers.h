#pragma once

#include <string>
#include <vector>

#include "table/table.h"

namespace zodovez::datanorm {

/// A record of the application's supplier table DATA004.
struct Supplier {
    std::string liefernr;  ///< with its leading blanks, as the articles must carry it
    std::string firma, abteilung, anrede, titel, vorname, name;
    std::string strasse, postfach, postfplz, land, plz, ort;
};

/// The suppliers in the order of the table's second tag, which the application keeps on the name.
std::vector<Supplier> suppliers_of(const Table& data004);

}  // namespace zodovez::datanorm
