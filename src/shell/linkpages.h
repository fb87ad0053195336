#pragma once
// The pages of another compiled help file that a link can lead to, for the link dialog.

#include <QStringList>

namespace tess {

/// Every object of the compiled help file whose path, with its file name in lower case,
/// contains ".htm": as a path relative to the file's root, folders separated by "\", file
/// name in lower case. Empty for a file that is missing or no compiled help file. Read in
/// process, nothing is unpacked to disk.
QStringList compiledHelpPages(const QString& path);

} // namespace tess
