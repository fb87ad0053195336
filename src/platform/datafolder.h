#pragma once
// Where the program's own files are: the folder of the running program, and the data folder
// that holds "sample.tpj", "content.txt", the arrow pictures, the program's own help and the
// dictionaries. Nothing else guesses these paths.

#include <QString>

namespace tess {

/// The folder of the running executable.
QString programFolder();

/// The program's data folder: $TESS_RESOURCES when set; resources/ of the source tree for a
/// program run from its build tree; else ../share/tessarin beside the program's folder.
QString dataFolder();

} // namespace tess
