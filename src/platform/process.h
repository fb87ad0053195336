#pragma once
// Running an outside program (a help compiler, an extraction tool) and waiting for it while the
// user interface keeps repainting.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace tess {

/// Shows a message to the user; the GUI passes a message box, the command-line tool prints.
using TErrorReporter = std::function<void(const QString& message)>;

struct TRunResult {
    bool started = false;   ///< false when the program could not be started
    int exitCode = -1;      ///< the program's exit code once it ended normally
    bool crashed = false;   ///< the program ended through a signal
    QByteArray output;      ///< standard output and standard error, merged in order

    explicit operator bool() const { return started; }
};

/// Starts `program` with `arguments` as a list (no shell is involved, so blanks and shell
/// characters reach the program intact), with no input and, when given, in
/// `workingDirectory`. Waits for it to end in steps of 100 ms and processes pending events
/// between the steps when an application object exists.
///
/// When the program cannot be started (missing, not executable), `reportError` is called once
/// with the system's reason and the function returns at once.
TRunResult runAndWait(const QString& program, const QStringList& arguments,
                      const TErrorReporter& reportError, const QString& workingDirectory = QString());

} // namespace tess
