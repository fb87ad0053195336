// tessarin-build --import: the command a user runs, checked by its exit code, its output and
// the project it writes (read back by the project reader).

#include "model/contentstree.h"
#include "model/projectfile.h"
#include "model/tproperties.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

TRun run(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(TESS_CLI_PROGRAM), args);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace

TEST(CliImport, CompiledHelpBesideTheSource)
{
    QTemporaryDir dir;
    const QString chm = dir.filePath(QStringLiteral("small.chm"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESS_TEST_DATA_DIR "/import/small.chm"), chm));
    const TRun r = run({QStringLiteral("--import"), chm});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "1 chapters, 2 topics\n");
    tess::TProperties properties;
    tess::TContentsTree tree;
    ASSERT_TRUE(tess::readProjectFile(dir.filePath(QStringLiteral("small.tpj")).toStdString(), properties, tree));
    EXPECT_EQ(tree.count(), 3);
    EXPECT_EQ(tree.topLevel(0)->child(1)->topic().Title, "Two");

    // The imported project, opened and saved again, is the same file.
    const QString again = dir.filePath(QStringLiteral("again.tpj"));
    const TRun saveAs = run({QStringLiteral("--save-as"), again, dir.filePath(QStringLiteral("small.tpj"))});
    EXPECT_EQ(saveAs.ExitCode, 0) << saveAs.Err;
    QFile first(dir.filePath(QStringLiteral("small.tpj")));
    QFile second(again);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
}

TEST(CliImport, MissingPagesAreListedAndFailuresExitOne)
{
    QTemporaryDir dir;
    QFile hhc(dir.filePath(QStringLiteral("c.hhc")));
    ASSERT_TRUE(hhc.open(QIODevice::WriteOnly));
    hhc.write("<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
              "<param name=\"Local\" value=\"gone.htm\"></object></ul>");
    hhc.close();
    const QString out = dir.filePath(QStringLiteral("sub/out.tpj"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    const TRun missing = run({QStringLiteral("--import"), hhc.fileName(), QStringLiteral("-o"), out});
    EXPECT_EQ(missing.ExitCode, 0) << missing.Err;
    EXPECT_EQ(missing.Out, "0 chapters, 1 topics\n");
    EXPECT_NE(missing.Err.find("gone.htm"), std::string::npos) << missing.Err;
    EXPECT_TRUE(QFile::exists(out));

    QFile fake(dir.filePath(QStringLiteral("fake.chm")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("no compiled help");
    fake.close();
    const TRun notChm = run({QStringLiteral("--import"), fake.fileName()});
    EXPECT_EQ(notChm.ExitCode, 1);
    EXPECT_NE(notChm.Err.find("not a compiled help file"), std::string::npos) << notChm.Err;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fake.tpj"))));

    const TRun none = run({QStringLiteral("--import"), dir.filePath(QStringLiteral("none.hhc"))});
    EXPECT_EQ(none.ExitCode, 1);
    const TRun usage = run({QStringLiteral("--import")});
    EXPECT_EQ(usage.ExitCode, 2);
}
