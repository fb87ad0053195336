#include "model/program.h"
#include "platform/outsidetools.h"
#include "platform/process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tess;

namespace {

/// Collects the messages a run reports.
struct TMessages {
    QStringList list;
    TErrorReporter reporter()
    {
        return [this](const QString& m) { list << m; };
    }
};

} // namespace

TEST(RunAndWait, AMissingProgramIsReportedOnceWithTheSystemText)
{
    for (const QString& missing : {QStringLiteral("/no/such/program"), QStringLiteral("no-such-program-xyz")}) {
        TMessages messages;
        QElapsedTimer timer;
        timer.start();
        const TRunResult r = runAndWait(missing, {"a"}, messages.reporter());
        EXPECT_FALSE(r);
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_EQ(messages.list.size(), 1);
        EXPECT_TRUE(messages.list[0].contains("No such file or directory")) << messages.list[0].toStdString();
        EXPECT_TRUE(messages.list[0].contains(missing));
    }
}

TEST(RunAndWait, AFileThatCannotRunIsReportedWithTheSystemText)
{
    QTemporaryDir tmp;
    const QString plain = tmp.filePath("not-a-program");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (const QString& program : {plain, tmp.path()}) {
        TMessages messages;
        EXPECT_FALSE(runAndWait(program, {}, messages.reporter()));
        ASSERT_EQ(messages.list.size(), 1);
        EXPECT_TRUE(messages.list[0].contains("Permission denied")) << messages.list[0].toStdString();
    }
}

TEST(RunAndWait, ArgumentsReachTheProgramIntact)
{
    TMessages messages;
    const QStringList args{"%s|\n", "with blank", "$(echo no)", "'quoted'", "a;b&&c", "*"};
    const TRunResult r = runAndWait("printf", args, messages.reporter());
    ASSERT_TRUE(r);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "with blank|\n$(echo no)|\n'quoted'|\na;b&&c|\n*|\n");
    EXPECT_TRUE(messages.list.isEmpty());
}

TEST(RunAndWait, RunsInTheWorkingFolderAndGivesTheExitCode)
{
    QTemporaryDir tmp;
    TMessages messages;
    const TRunResult pwd = runAndWait("/bin/pwd", {}, messages.reporter(), tmp.path());
    EXPECT_EQ(QString::fromLocal8Bit(pwd.output).trimmed(), QDir(tmp.path()).canonicalPath());
    const TRunResult failing = runAndWait("sh", {"-c", "echo out; echo err >&2; exit 3"}, messages.reporter());
    EXPECT_TRUE(failing);
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_EQ(failing.output, "out\nerr\n");
    EXPECT_TRUE(messages.list.isEmpty());
}

TEST(RunAndWait, EventsAreProcessedWhileWaiting)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    const TRunResult r = runAndWait("sleep", {"0.5"}, {});
    EXPECT_TRUE(r);
    EXPECT_GE(ticks, 2);
}

TEST(FindHtmlHelpCompiler, ConfiguredFolderThenPath)
{
    QTemporaryDir tmp;
    const QString fake = tmp.filePath(kHtmlHelpCompiler);
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(findHtmlHelpCompiler(tmp.path()), tmp.path());
    EXPECT_EQ(program().HtmlHelpWorkshopDir, tmp.path().toStdString());

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", tmp.path().toLocal8Bit());
    EXPECT_EQ(findHtmlHelpCompiler(), tmp.path());
    qputenv("PATH", QTemporaryDir().path().toLocal8Bit());
    EXPECT_EQ(findHtmlHelpCompiler(), QString());
    EXPECT_EQ(program().HtmlHelpWorkshopDir, "");
    qputenv("PATH", oldPath);
}
