#pragma once

#include <QTimer>
#include <array>

#include "webshop/schedule.h"
#include "widgets/status_window.h"

namespace zodovez::webshop {

/// The window of orderpost. Its two timers drive all work.
class Joxmailserver final : public StatusWindow {
public:
    Joxmailserver(Shop& shop, QtUi& ui);

private:
    /// Shows the light, and lets the user end the program or fetch mail only while it is green.
    void ampel(Light light);
    /// Gives the focus, and so the Enter key, to "Mail abrufen" when that can be pressed.
    void offer_fetch();
    void poll(bool direct);
    void check_markers();
    void joxdown() override;

    Shop& shop_;
    Schedule schedule_;
    std::array<QLabel*, 3> lights_{};
    QPushButton* fetch_ = nullptr;
    QPushButton* minimise_ = nullptr;
    QPushButton* end_ = nullptr;
    QTimer poll_timer_{this};
    QTimer marker_timer_{this};
    /// The timers go on firing while a step waits, and must not start another.
    bool in_step_ = false;
};

}  // namespace zodovez::webshop
