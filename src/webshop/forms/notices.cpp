/*
 * Shows two kinds of notice above a window. One is a small waiting window that stays open while
 * the program goes on; the other covers its parent and blocks until a key or a mouse button is
 * pressed. warten makes the first once for each parent and shows it again on later calls, whereas
 * wait_for_key builds a new prompt for every text.
 */
#include "webshop/forms/notices.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "common/messages.h"
#include "common/waits.h"
#include "webshop/forms/button_row.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::webshop {
namespace {

QPixmap hourglass(qreal pixel_ratio) {
    // Sized in device pixels, while the drawing below keeps to units of 44 by 60.
    QPixmap picture(QSize(44, 60) * pixel_ratio);
    picture.setDevicePixelRatio(pixel_ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x58, 0x70, 0x88));
    painter.setBrush(QColor(0xDC, 0xEC, 0xF8));
    // The order of painting matters: the glass comes first, the sand lies on it, and the two caps
    // cover its upper and lower edges.
    painter.drawPolygon(QPolygon({{7, 6}, {37, 6}, {24, 30}, {37, 54}, {7, 54}, {20, 30}}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0xA8, 0x30));
    painter.drawPolygon(QPolygon({{14, 16}, {30, 16}, {22, 31}}));
    painter.drawPolygon(QPolygon({{9, 54}, {22, 42}, {35, 54}}));
    painter.setBrush(QColor(0x70, 0x48, 0x28));
    painter.drawRoundedRect(3, 1, 38, 5, 2, 2);
    painter.drawRoundedRect(3, 54, 38, 5, 2, 2);
    return picture;
}

class KeyPrompt final : public QDialog {
public:
    KeyPrompt(QWidget& window, std::string_view text)
        : QDialog(&window, Qt::Dialog | Qt::FramelessWindowHint) {
        // The label breaks lines at the line feed, so the carriage returns of mail-style text are
        // taken out.
        auto* label = named("Label1", new QLabel(to_qt(text).remove('\r')));
        // Otherwise the label might take a text with angle brackets for markup and hide part of
        // it.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label, 1);
        layout->addWidget(new QLabel("Weiter mit einer beliebigen Taste..."));
        // The prompt has no frame, so with this geometry it lies exactly over the content of the
        // window.
        setGeometry(window.geometry());
    }

private:
    // The base class is not called, so Escape also accepts here, and a modifier key pressed alone
    // is enough.
    void keyPressEvent(QKeyEvent* /*event*/) override { accept(); }
    void mousePressEvent(QMouseEvent* /*event*/) override { accept(); }
};

}  // namespace

Warten::Warten(Context& context, QWidget& parent)
    : QDialog(&parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    // warten finds the window by this name; both places must change together.
    setObjectName("WARTEN");
    setWindowTitle(to_qt(viewtext(context, 1950)));
    auto* picture = named("Image1", new QLabel);
    picture->setPixmap(hourglass(devicePixelRatio()));
    auto* heading = named("Label1", new QLabel("Lade Daten..."));
    QFont bold = font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* layout = new QGridLayout(this);
    // Ties the window to the size of its content, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(fontMetrics().height());
    layout->addWidget(picture, 0, 0, 2, 1);
    layout->addWidget(heading, 0, 1);
    layout->addWidget(named("Label2", new QLabel("Die Daten werden geladen. Bitte haben\n"
                                                 "Sie einen Augenblick Geduld.")),
                      1, 1);
    masken_uebersetzung(*this);
}

// Closing the window merely hides it, as it is not set to delete itself. A later call finds the
// same one and shows it again, and the parent deletes it in the end.
void warten(Context& context, QWidget& parent) {
    // A script may ask for it with every mail, and the windows must not pile up.
    auto* window = parent.findChild<QDialog*>("WARTEN");
    (window != nullptr ? window : new Warten(context, parent))->show();
    warte(context, 1);
}

void wait_for_key(QWidget& window, std::string_view text) {
    // Restored before the prompt is built, because the prompt takes over the geometry of the
    // window and should appear above a visible one.
    if (window.isMinimized()) {
        window.showNormal();
    }
    KeyPrompt(window, text).exec();
}

}  // namespace zodovez::webshop
