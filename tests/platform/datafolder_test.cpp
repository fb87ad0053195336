#include "platform/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tess;

TEST(DataFolder, EnvironmentFirstThenTheSourceTreeForABuildRunInPlace)
{
    const QByteArray saved = qgetenv("TESS_RESOURCES");
    qputenv("TESS_RESOURCES", "/opt/somewhere/../data");
    EXPECT_EQ(dataFolder(), "/opt/data");

    qunsetenv("TESS_RESOURCES");
    // The test runs from the build tree, so the source tree's resources/ is used.
    const QString found = dataFolder();
    EXPECT_TRUE(found.endsWith("/resources")) << found.toStdString();
    EXPECT_TRUE(QFileInfo(found).isDir());
    if (!saved.isNull())
        qputenv("TESS_RESOURCES", saved);
}

TEST(DataFolder, ProgramFolderIsTheExecutablesFolder)
{
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
}
