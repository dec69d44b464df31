/*
 * Lays out a row of dialog buttons below a form and gives them icons painted at run time, along
 * with any caption still lacking.
 */
#include "webshop/forms/button_row.h"

#include <QPainter>

#include "common/messages.h"
#include "widgets/qt_text.h"

namespace zodovez::webshop {
namespace {

QPixmap drawn(ButtonPicture picture) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool tick = picture == ButtonPicture::tick;
    painter.setPen(QPen(tick ? QColor(0x20, 0x90, 0x38) : QColor(0xC8, 0x30, 0x28), 5,
                        Qt::SolidLine, Qt::RoundCap));
    // Both strokes of the tick meet at (12, 25), where the round caps of the pen close the corner.
    painter.drawLines(tick ? QList<QLine>{{5, 17, 12, 25}, {12, 25, 26, 7}}
                           : QList<QLine>{{7, 7, 25, 25}, {7, 25, 25, 7}});
    return pixmap;
}

}  // namespace

void button_ausrichtung(Context& context, QVBoxLayout& form,
                        std::initializer_list<DialogButton> buttons) {
    auto* row = new QHBoxLayout;
    form.addLayout(row);
    // The stretch takes up the free width in front of the buttons and so pushes them to the right.
    row->addStretch();
    for (auto [button, picture] : buttons) {
        // This comes before the icon is set, so that a button recognised by its caption passes
        // through the same branch as one given a tick.
        if (picture == ButtonPicture::none && button->text() == caption(viewtext(context, 1928))) {
            picture = ButtonPicture::tick;
        }
        if (picture != ButtonPicture::none) {
            button->setIcon(drawn(picture));
            if (button->text().isEmpty()) {
                button->setText(
                    caption(viewtext(context, picture == ButtonPicture::tick ? 1675 : 1978)));
            }
        }
        row->addWidget(button);
    }
}

}  // namespace zodovez::webshop
