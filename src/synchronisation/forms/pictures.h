#pragma once

#include <QPixmap>

namespace zodovez::synchronisation {

/// A computer with two others hanging on it: the head office.
QPixmap network_picture();
/// One computer: a station.
QPixmap computer_picture();
/// A pocket device.
QPixmap device_picture();

}  // namespace zodovez::synchronisation
