#pragma once

#include <QTabWidget>

namespace zodovez::synchronisation {

/// Pages whose tabs stand in a column on the left, with level captions. Fourteen tabs in a row
/// would be wider than a small screen.
class SideTabs final : public QTabWidget {
public:
    SideTabs();
};

}  // namespace zodovez::synchronisation
