#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <initializer_list>

#include "common/context.h"

namespace zodovez::webshop {

enum class ButtonPicture { none, tick, cross };

struct DialogButton {
    QPushButton* button;
    ButtonPicture picture = ButtonPicture::none;
};

/// Puts the buttons at the bottom right of a form, where they stay when it is resized. One without
/// a caption gets that of its picture, and "OK" gets the tick.
void button_ausrichtung(Context& context, QVBoxLayout& form,
                        std::initializer_list<DialogButton> buttons);

/// Where a form could be translated as it opens. orderpost's forms keep their captions.
inline void masken_uebersetzung(QWidget& /*form*/) {}

}  // namespace zodovez::webshop
