#pragma once
// The character set table of the page "General", held as lines of name + "," + number
// ("RUSSIAN_CHARSET,204"), spelling included. The dialog shows each as a person reads it
// (charsetDisplayName) and the project file keeps the number.

#include <QString>
#include <QStringList>

namespace tess {

inline constexpr const char* kDefaultCharsetName = "ANSI_CHARSET";

/// The table lines, sorted by name.
const QStringList& charsetLines();

/// The names, sorted.
QStringList charsetNames();

/// The number text of the named line ("204"), or an empty text when no line has that name.
QString charsetNumberForName(const QString& name);

/// The name of the line whose number equals `number` (compared as text, up to four
/// characters), or an empty text.
QString charsetNameForNumber(const QString& number);

/// The character set as a person reads it ("Western (ANSI)" for "ANSI_CHARSET", "Cyrillic"
/// for "RUSSIAN_CHARSET"); the name itself for a name the table does not know.
QString charsetDisplayName(const QString& name);

} // namespace tess
