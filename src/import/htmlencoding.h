#pragma once
// Turning the bytes of an HTML page or contents file into text: a byte order mark decides
// first, then a charset named in a meta tag, then the bytes themselves (UTF-8 when they are
// well-formed UTF-8, Windows-1252 otherwise).

#include <QByteArrayView>
#include <QString>

namespace tess {

/// The charset named near the start of an HTML text ("<meta charset=...>" or a meta tag whose
/// content has "charset=..."), in lower case; empty when none is named.
QString declaredCharset(QByteArrayView bytes);

/// The text of an HTML page or contents file.
QString decodeHtmlBytes(QByteArrayView bytes);

} // namespace tess
