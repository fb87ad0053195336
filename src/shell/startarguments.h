#pragma once
// The desktop program's command line: "tessarin [PROJECT.tpj] [--topic N]".

#include <QStringList>

namespace tess {

struct TStartArguments {
    QString Project;   ///< the first argument that is no option; empty when none
    int Topic = 0;     ///< TopicId to open in its editor after the project; 0 for none
};

/// Reads the arguments after the program name; "--topic N" and "--topic=N" are understood,
/// anything else starting with "--" is skipped.
TStartArguments parseStartArguments(const QStringList& arguments);

} // namespace tess
