#pragma once

#include <QDialog>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// Tells the user that data are being loaded.
class Warten final : public QDialog {
public:
    Warten(Context& context, QWidget& parent);
};

/// Shows that window and returns after a second. It stays until it or its parent is closed.
void warten(Context& context, QWidget& parent);

/// Covers the window with the text until a key is pressed.
void wait_for_key(QWidget& window, std::string_view text);

}  // namespace zodovez::webshop
