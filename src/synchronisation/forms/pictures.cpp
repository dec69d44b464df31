/*
 * Paints the three pictures from plain shapes at run time. `picture` prepares the pixmap and the
 * painter, and the functions passed to it draw in units from 0 to 48, whatever the resolution of
 * the display.
 */
#include "synchronisation/forms/pictures.h"

#include <QGuiApplication>
#include <QPainter>

namespace zodovez::synchronisation {
namespace {

constexpr QRgb casing = 0x4A5563;
constexpr QRgb screen = 0x7DB7EE;

/// Has `draw` paint on a square of 48 units, in the resolution of the display.
template <class Draw>
QPixmap picture(Draw draw) {
    const qreal ratio = qGuiApp->devicePixelRatio();
    // At a ratio of 1.5 the pixmap has 72 by 72 pixels. Setting the ratio on it lets the painter
    // go on counting to 48.
    QPixmap pixmap(QSize(48, 48) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    draw(painter);
    return pixmap;
}

void draw_display(QPainter& painter, const QRectF& frame, const QRectF& glass) {
    painter.setBrush(QColor(casing));
    painter.drawRoundedRect(frame, 2, 2);
    painter.fillRect(glass, QColor(screen));
}

void draw_small_display(QPainter& painter, qreal x, qreal y) {
    draw_display(painter, {x, y, 20, 15}, {x + 2, y + 2, 16, 11});
}

}  // namespace

QPixmap network_picture() {
    return picture([](QPainter& painter) {
        for (const QRect cable : {QRect(23, 16, 2, 8), QRect(10, 23, 28, 2), QRect(10, 23, 2, 9),
                                  QRect(36, 23, 2, 9)}) {
            // The cables come first so that the displays cover their ends: the upper one starts at
            // 16, while the display above it reaches down to 18.
            painter.fillRect(cable, QColor(casing));
        }
        draw_small_display(painter, 14, 3);
        draw_small_display(painter, 1, 30);
        draw_small_display(painter, 27, 30);
    });
}

QPixmap computer_picture() {
    return picture([](QPainter& painter) {
        draw_display(painter, {3, 5, 42, 30}, {6, 8, 36, 24});
        // Foot and base take the casing colour from the brush that `draw_display` left set.
        painter.drawRect(20, 35, 8, 5);
        painter.drawRoundedRect(12, 40, 24, 3, 1, 1);
    });
}

QPixmap device_picture() {
    return picture([](QPainter& painter) {
        draw_display(painter, {10, 2, 28, 44}, {13, 5, 22, 30});
        for (const int x : {15, 22, 29}) {
            painter.fillRect(x, 39, 4, 3, Qt::white);
        }
    });
}

}  // namespace zodovez::synchronisation
