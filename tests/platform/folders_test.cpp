#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tess;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

TEST(DeleteFolderContents, MissingOrEmptyFolderIsSuccess)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(deleteFolderContents(tmp.filePath("missing")));
    EXPECT_TRUE(deleteFolderContents(tmp.path()));
    EXPECT_TRUE(QFileInfo(tmp.path()).isDir());
}

TEST(DeleteFolderContents, NestedTreeIsEmptiedAndTheFolderKept)
{
    QTemporaryDir tmp;
    const QString top = tmp.filePath("htm");
    touch(top + "/index.htm");
    touch(top + "/.hidden");
    touch(top + "/no extension");
    touch(top + "/img/1.gif");
    touch(top + "/img/deeper/still/2.gif");
    QDir().mkpath(top + "/empty");
    EXPECT_TRUE(deleteFolderContents(top, "*.*"));
    EXPECT_TRUE(QFileInfo(top).isDir());
    EXPECT_EQ(entries(top), QStringList());
}

TEST(DeleteFolderContents, LinksAreRemovedAsLinksAndNeverFollowed)
{
    QTemporaryDir tmp;
    const QString top = tmp.filePath("work");
    const QString outside = tmp.filePath("outside");
    touch(outside + "/precious.txt");
    touch(outside + "/sub/precious.txt");
    touch(top + "/file.txt");
    QDir().mkpath(top + "/sub");
    ASSERT_TRUE(QFile::link(outside, top + "/dirlink"));
    ASSERT_TRUE(QFile::link(outside + "/sub", top + "/sub/deeplink"));
    ASSERT_TRUE(QFile::link(outside + "/precious.txt", top + "/filelink"));
    ASSERT_TRUE(QFile::link(tmp.filePath("nowhere"), top + "/dangling"));

    EXPECT_TRUE(deleteFolderContents(top));
    EXPECT_EQ(entries(top), QStringList());
    EXPECT_EQ(entries(outside), (QStringList{"precious.txt", "sub"}));
    EXPECT_EQ(entries(outside + "/sub"), QStringList{"precious.txt"});
}

TEST(DeleteFolderContents, AMaskKeepsOtherNamesAndStopsAtAFolderItCannotRemove)
{
    QTemporaryDir tmp;
    const QString top = tmp.filePath("out");
    touch(top + "/a.htm");
    touch(top + "/b.gif");
    EXPECT_TRUE(deleteFolderContents(top, "*.htm"));
    EXPECT_EQ(entries(top), QStringList{"b.gif"});

    // A matching sub-folder that keeps a non-matching file cannot be removed.
    touch(top + "/pages.htm/keep.txt");
    EXPECT_FALSE(deleteFolderContents(top, "*.htm"));
    EXPECT_TRUE(QFileInfo::exists(top + "/pages.htm/keep.txt"));
}

TEST(DeleteFolderContents, AFileInPlaceOfTheFolderFails)
{
    QTemporaryDir tmp;
    touch(tmp.filePath("plain"));
    EXPECT_FALSE(deleteFolderContents(tmp.filePath("plain")));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("plain")));
}
