#include "process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace tess {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/// The program file that would run, or the reason why there is none.
QString locate(const QString& program, QString& reason)
{
    if (program.isEmpty()) {
        reason = systemReason(ENOENT);
        return {};
    }
    if (!program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty())
            reason = systemReason(ENOENT);
        return found;
    }
    const QFileInfo info(program);
    if (!info.exists())
        reason = systemReason(ENOENT);
    else if (info.isDir() || !info.isExecutable())
        reason = systemReason(EACCES);
    else
        return program;
    return {};
}

} // namespace

TRunResult runAndWait(const QString& program, const QStringList& arguments,
                      const TErrorReporter& reportError, const QString& workingDirectory)
{
    TRunResult result;
    auto fail = [&](const QString& reason) {
        if (reportError)
            reportError(QStringLiteral("Cannot run \"%1\". %2").arg(program, reason));
        return result;
    };

    QString reason;
    const QString executable = locate(program, reason);
    if (executable.isEmpty())
        return fail(reason);

    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return fail(process.errorString());
    result.started = true;

    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    result.output = process.readAll();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

} // namespace tess
