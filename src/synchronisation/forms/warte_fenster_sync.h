#pragma once

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <string_view>

#include "common/context.h"

namespace zodovez::synchronisation {

/// A question that answers itself with "Ja" after a minute, so that an unattended run goes on.
/// "Ja" accepts the dialog; "Nein" and Esc reject it.
class WarteFensterSync : public QDialog {
public:
    WarteFensterSync(const Context& context, std::string_view wmeldung, QWidget* parent = nullptr);

private:
    void count_down();

    QTimer timer_;
    int wtimer_ = 60;  ///< seconds left
    QLabel* countdown_;
};

}  // namespace zodovez::synchronisation
