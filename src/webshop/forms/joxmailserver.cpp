/*
 * Runs the main window, whose timers drive a schedule that fetches orders and checks markers. The
 * schedule reports back through a coloured light, and ampel locks or unlocks the buttons to match.
 * A poll, whether from the timer or the button, and a marker check share the flag in_step_, so one
 * never starts inside another. The constructor also gives the shop its callbacks for the key
 * prompt, the calendar and the waiting window.
 */
#include "webshop/forms/joxmailserver.h"

#include <QPainter>
#include <QScopedValueRollback>

#include "webshop/forms/kalender.h"
#include "webshop/forms/notices.h"

namespace zodovez::webshop {
namespace {

using namespace std::chrono_literals;

// Counts only for the first tick after the start; poll restarts the timer with poll_interval after
// each run of work.
constexpr auto first_poll_interval = 444ms;
constexpr auto poll_interval = 333ms;
constexpr auto marker_interval = 2s;

QPixmap traffic_light(Light lit, qreal pixel_ratio) {
    const struct {
        Light light;
        QColor colour;
    } lamps[] = {{Light::red, {0xF0, 0x30, 0x28}},
                 {Light::amber, {0xFF, 0xC0, 0x10}},
                 {Light::green, {0x30, 0xD8, 0x50}}};
    // The pixmap is sized in device pixels, while the painting below stays in units of 34 by 86.
    // At a ratio of 1.5 it has 51 by 129 pixels and stays sharp.
    QPixmap picture(QSize(34, 86) * pixel_ratio);
    picture.setDevicePixelRatio(pixel_ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x28, 0x2A, 0x2E));
    painter.drawRoundedRect(0, 0, 34, 86, 8, 8);
    int top = 6;
    for (const auto& [light, colour] : lamps) {
        painter.setBrush(light == lit ? colour : QColor(0x4A, 0x4D, 0x52));
        painter.drawEllipse(6, top, 22, 22);
        top += 26;
    }
    return picture;
}

}  // namespace

Joxmailserver::Joxmailserver(Shop& shop, QtUi& ui)
    : StatusWindow(ui, version),
      shop_(shop),
      schedule_(shop, [this](Light light) { ampel(light); }) {
    // ampel shows the picture whose index equals the value of the light, so the order here must be
    // that of the Light enumeration.
    lights_ = {add_picture("Image1", traffic_light(Light::green, devicePixelRatio())),
               add_picture("Image2", traffic_light(Light::amber, devicePixelRatio())),
               add_picture("Image3", traffic_light(Light::red, devicePixelRatio()))};
    minimise_ = add_button("Command6", "Minimieren", [this] { showMinimized(); });
    fetch_ = add_button("Command2", "Mail abrufen", [this] { poll(true); });
    end_ = add_button("Command1", "Beenden", [this] { accept(); });
    // Without this the focus could move here while the other two buttons are disabled.
    minimise_->setFocusPolicy(Qt::NoFocus);
    answer_during_work(*minimise_);

    poll_timer_.setObjectName("Timer1");
    connect(&poll_timer_, &QTimer::timeout, this, [this] { poll(false); });
    poll_timer_.start(first_poll_interval);
    marker_timer_.setObjectName("Timer2");
    connect(&marker_timer_, &QTimer::timeout, this, [this] { check_markers(); });
    marker_timer_.start(marker_interval);

    // The callbacks hold `this` and may be called only as long as the window lives.
    shop.windows = {[this](std::string_view text) { wait_for_key(*this, text); },
                    [this](Date date) { return kalender(shop_.context, date, this); },
                    [this] { warten(shop_.context, *this); }};

    // Must come after the pictures and buttons are created, because ampel dereferences them.
    ampel(Light::green);
    aktstatus(shop, "System aktiviert");
    fetch_->setFocus();
}

void Joxmailserver::ampel(Light light) {
    // Read before the buttons change. The focus is moved only when fetching had been disabled, so
    // a repeated green does not take it from where the user put it.
    const bool fetch_was_disabled = !fetch_->isEnabled();
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        lights_[i]->setVisible(i == static_cast<std::size_t>(light));
    }
    fetch_->setEnabled(light == Light::green);
    end_->setEnabled(light == Light::green);
    minimise_->setEnabled(true);
    if (fetch_was_disabled) {
        offer_fetch();
    }
}

void Joxmailserver::offer_fetch() {
    // Disabling the focused button hands the focus on, and with it what Enter does; an unattended
    // window must never be one key away from its end.
    if (fetch_->isEnabled()) {
        fetch_->setFocus();
    }
}

void Joxmailserver::poll(bool direct) {
    if (in_step_) {
        return;
    }
    const QScopedValueRollback in_step(in_step_, true);
    // A press of the button skips this test. A tick that comes too early only updates the display
    // of the pause, and the timer runs on.
    if (!direct && !schedule_.cycle_is_due()) {
        schedule_.show_pause();
        return;
    }
    // Stopped during the work, so that the next interval counts from its end and not from its
    // beginning.
    poll_timer_.stop();
    work([&] { schedule_.bestell_abruf(direct); });
    // The work left the focus where it found it, but the buttons were disabled meanwhile.
    offer_fetch();
    poll_timer_.start(poll_interval);
}

void Joxmailserver::check_markers() {
    // A check that falls into a running step is dropped, not queued; the next tick tries again.
    if (!in_step_) {
        const QScopedValueRollback in_step(in_step_, true);
        schedule_.check_markers();
    }
}

void Joxmailserver::joxdown() {
    // The qualifier is needed, since the plain name would find this method and call it without
    // end.
    webshop::joxdown(shop_);
    accept();
}

}  // namespace zodovez::webshop
