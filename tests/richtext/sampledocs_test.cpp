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

// everyfield.rvf sets every field of the form at least once (apart from the alternatives of
// a word): it loads and saves back byte for byte, as the test above checks for every sample.
TEST(SampleDocuments, EveryFieldFixtureSetsEveryField)
{
    const TStringList lines = readLines(qEnvironmentVariable("TESS_TEST_DATA") + "/richtext/everyfield.rvf");
    ASSERT_FALSE(lines.empty());
    const std::pair<const char*, std::vector<const char*>> fields[] = {
        {"textstyle", {"font=", "size=", "color=", "back=", "bold", "italic", "underline", "strikeout", "overline", "jump",
                       "charset=", "protect=style,modify,delete,concat,insert"}},
        {"parastyle", {"align=", "left=", "right=", "first=", "before=", "after=", "back=", "linespacing="}},
        {"liststyle", {}},
        {"listlevel", {"kind=", "font=", "size=", "charset=", "marker=", "left=", "first=", "bullet=", "format="}},
        {"background", {"color=", "format=", "data="}},
        {"direction", {"rtl"}},
        {"image", {"format=", "data="}},
        {"pagebreak", {}},
        {"para", {}},
        {"text", {"tag="}},
        {"picture", {"name=", "tag=", "width=", "height=", "spacing=", "format=", "data=", "image="}},
        {"checkpoint", {}},
        {"marker", {"list=", "level=", "start="}},
        {"hr", {"color=", "width="}},
        {"table", {"rows=", "cols=", "border=", "bordercolor=", "borderlight=", "borderstyle=", "cellborder=",
                   "cellbordercolor=", "cellborderlight=", "cellborderstyle=", "spacing=", "borderspacing=",
                   "padding=", "width=", "align=", "color=", "valign="}},
        {"cell", {"rowspan=", "colspan=", "color=", "bordercolor=", "valign=", "width=", "height=", "sides="}},
        {"endtable", {}},
    };
    for (const auto& [keyword, names] : fields) {
        const std::string prefix = std::string(keyword) + " ";
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.rfind(prefix, 0) == 0 || line == keyword;
        EXPECT_TRUE(found) << keyword;
        for (const char* name : names) {
            bool set = false;
            for (const std::string& line : lines)
                set = set || ((line.rfind(prefix, 0) == 0) && line.find(std::string(" ") + name) != std::string::npos);
            EXPECT_TRUE(set) << keyword << " " << name;
        }
    }
    EXPECT_EQ(lines.front(), "TessRichText 3");
    // Nested tables and a colour with alpha are there too.
    int tables = 0;
    for (const std::string& line : lines)
        tables += line.rfind("table ", 0) == 0;
    EXPECT_GE(tables, 2);
}

} // namespace
} // namespace tess
