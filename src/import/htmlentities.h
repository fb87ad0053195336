#pragma once
// Character references of HTML: the named entities of HTML 4's Latin-1 set (and a few others
// that help files use) and numeric references, decimal ("&#39;") or hexadecimal ("&#x27;").

#include <QString>
#include <QStringView>

#include <optional>

namespace tess {

/// The character a reference name stands for ("amp", "#39", "#x27"), or nothing when the name
/// is not one. Names are case-sensitive; a numeric reference outside Unicode, a surrogate or
/// zero gives nothing.
std::optional<char32_t> entityCharacter(QStringView name);

/// `text` with every "&name;" that names a character replaced by that character. References
/// that name nothing stay as they are, so "R&D" and "&bogus;" survive.
QString decodeEntities(QStringView text);

} // namespace tess
