/*
 * Converts texts and paths to and from Qt's strings by way of UTF-8.
 */
#include "widgets/qt_text.h"

#include "base/text.h"

namespace zodovez {

QString to_qt(std::string_view text) { return QString::fromStdString(to_utf8(text)); }

std::optional<std::string> from_qt(const QString& text) {
    // Composing first turns "a" with a combining diaeresis into "ä", which code page 1252 has.
    return from_utf8_exactly(text.normalized(QString::NormalizationForm_C).toStdString());
}

QString to_qt(const Path& path) { return QString::fromStdString(path.utf8()); }

Path path_from_qt(const QString& path) { return Path::from_utf8(path.toStdString()); }

QString caption(std::string_view text) {
    // Doubling must come first, or the hot key's own "&" would be doubled too.
    return to_qt(replace_all(replace_all(text, "&", "&&"), "\\<", "&"));
}

}  // namespace zodovez
