#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"

namespace zodovez {

QString to_qt(std::string_view text);
/// Nothing when the text holds a character that code page 1252 lacks.
std::optional<std::string> from_qt(const QString& text);

QString to_qt(const Path& path);
Path path_from_qt(const QString& path);

/// A caption in which "\<" stands in front of the hot key, as in the language table.
QString caption(std::string_view text);

}  // namespace zodovez
