#pragma once
// Emptying working folders before a build or an import writes into them.

#include <QString>

namespace tess {

/// Removes every entry of `folder` whose name matches `mask`, sub-folders with everything they
/// hold (sub-folders are emptied with the same mask, then removed). "*.*" and "*" match every
/// name. The folder itself stays.
///
/// A symbolic link inside the folder is removed as a link: nothing outside the folder is ever
/// reached through one. `folder` itself may be a link to the folder to empty.
///
/// Returns true when every matching entry was removed, also when nothing matches or the folder
/// does not exist; stops at the first entry that cannot be removed and returns false.
bool deleteFolderContents(const QString& folder, const QString& mask = QStringLiteral("*.*"));

} // namespace tess
