// The sample documents under tests/data/richtext (also the fuzzer's seeds) are canonical:
// each loads and saves back line for line, and exports without error.
#include "richtext_fixtures.h"

#include "richtext/htmlexport.h"
#include "richtext/rtfexport.h"
#include "richtext/textexport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tess {
namespace {

TStringList readLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    TStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

TEST(SampleDocuments, LoadAndSaveBackExactly)
{
    const QDir dir(qEnvironmentVariable("TESS_TEST_DATA") + "/richtext");
    const QStringList names = dir.entryList({"*.rvf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << dir.path().toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const TStringList lines = readLines(dir.filePath(name));
        TRichDocument doc;
        ASSERT_NO_THROW(doc.load(lines));
        EXPECT_EQ(test::firstDifference(doc.save(), lines), "");
        EXPECT_FALSE(exportHtml(doc).empty());
        EXPECT_FALSE(exportRtf(doc).empty());
        exportText(doc);
    }
}

} // namespace
} // namespace tess
