#include "richtext_fixtures.h"

#include "richtext/rtfexport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tess {
namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string joined(const TStringList& lines)
{
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

TEST(RtfExport, LineShape)
{
    TRichDocument doc(topicStyleSheet());
    test::fillEveryItem(doc);
    const TStringList rtf = exportRtf(doc);
    ASSERT_GT(rtf.size(), 6u);
    EXPECT_EQ(rtf[0].rfind("{\\rtf1", 0), 0u);
    // The first paragraph line starts "\pard", the others "\par\pard" (or "\pard" after a table).
    std::size_t first = 0;
    while (first < rtf.size() && rtf[first].rfind("\\pard", 0) != 0)
        ++first;
    ASSERT_LT(first, rtf.size());
    EXPECT_EQ(rtf[first], "\\pard\\qc\\plain \\f0\\fs20\\b\\cf1 Title of the topic");
    int tableRows = 0;
    for (std::size_t i = first + 1; i < rtf.size(); ++i) {
        const std::string& l = rtf[i];
        if (contains(l, "\\trowd")) {
            ++tableRows;
            EXPECT_TRUE(l.rfind("\\par\\trowd", 0) == 0 || l.rfind("\\trowd", 0) == 0) << l;
            EXPECT_EQ(l.substr(l.size() - 4), "\\row");
        } else if (i > 0 && contains(rtf[i - 1], "\\row")) {
            EXPECT_EQ(l.rfind("\\pard", 0), 0u) << l;
        } else {
            EXPECT_EQ(l.rfind("\\par\\pard", 0), 0u) << l;
        }
    }
    EXPECT_EQ(tableRows, 2);
    EXPECT_EQ(rtf.back(), "\\pard\\ql\\plain \\f0\\fs20\\cf2 The end.}");
    // Braces balance over the whole document.
    int depth = 0;
    for (const auto& l : rtf)
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l[i] == '\\') { ++i; continue; }
            depth += l[i] == '{' ? 1 : l[i] == '}' ? -1 : 0;
            ASSERT_GE(depth, 0);
        }
    EXPECT_EQ(depth, 0);

    const std::string all = joined(rtf);
    EXPECT_TRUE(contains(all, "{\\field{\\*\\fldinst HYPERLINK \"link\"}{\\fldrslt\\plain \\f0\\fs20\\ul\\cf3 Jump}}"));
    EXPECT_TRUE(contains(all, "HYPERLINK \"http://example.com/?a=1&b=%222%22\"}{\\fldrslt\\plain "));
    EXPECT_TRUE(contains(all, "back\\'5cslash"));
    EXPECT_TRUE(contains(all, "\\u252?mlaut \\u8364?"));
    EXPECT_TRUE(contains(all, "{\\pict\\jpegblip\\picw16\\pich12\\picwgoal480\\pichgoal360 ffd8"));
    EXPECT_TRUE(contains(all, "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/hot\"}{\\fldrslt{\\pict\\pngblip"));
    EXPECT_TRUE(contains(all, "\\pagebb"));
    EXPECT_TRUE(contains(all, " 5.\\tab "));
    EXPECT_TRUE(contains(all, " 10.\\tab "));
}

TEST(RtfExport, PicturesHaveNoInnerGroupAndLinksSplitAtTheFirstBlank)
{
    TRichDocument doc(topicStyleSheet());
    test::fillEveryItem(doc);
    const std::string all = joined(exportRtf(doc));
    int pictures = 0;
    for (std::size_t at = all.find("{\\pict"); at != std::string::npos; at = all.find("{\\pict", at + 1)) {
        const std::size_t close = all.find('}', at);
        EXPECT_EQ(all.find('{', at + 1) > close, true);
        EXPECT_EQ(all.find('\n', at) > close, true); // on its paragraph's line
        ++pictures;
    }
    EXPECT_EQ(pictures, 5);

    // A link item read the way the help generator reads it: codes, first blank, text.
    const std::string prefix = "{\\field{\\*\\fldinst HYPERLINK \"link\"}{\\fldrslt\\plain";
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t at = all.find(prefix); at != std::string::npos; at = all.find(prefix, at + 1)) {
        std::string content = all.substr(at + prefix.size());
        content = content.substr(0, content.find("}}"));
        content.erase(0, content.find_first_not_of(' '));
        const std::size_t blank = content.find(' ');
        found.emplace_back(content.substr(0, blank), content.substr(blank + 1));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"\\f0\\fs20\\ul\\cf3", "Jump"}, {"\\f0\\fs20\\ul\\cf3", "c2"}};
    EXPECT_EQ(found, expected);
}

TEST(RtfExport, EmptyDocument)
{
    TRichDocument doc;
    const TStringList rtf = exportRtf(doc);
    EXPECT_EQ(rtf.back(), "}");
}

/// The marker processing of the help and document generators, in RTF mode.
TStringList processMarkers(TStringList lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!contains(lines[i], "*** internal footer begin "))
            continue;
        lines[i] = "\\plain ";
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            if (!contains(lines[j], "*** internal footer end ***"))
                continue;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
            for (std::size_t k = i + 1; k < j; ++k) {
                std::string& l = lines[k];
                for (std::size_t p; (p = l.find("\\pard")) != std::string::npos;)
                    l.erase(p, 5);
                for (std::size_t p; (p = l.find("\\par")) != std::string::npos;)
                    l.erase(p, 4);
                l += "\\par";
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(j), "\\pard");
            break;
        }
        for (std::size_t j = i; j < lines.size(); ++j)
            if (contains(lines[j], "*** internal topic page ***")) {
                lines[j] = "\\page";
                break;
            }
    }
    lines.push_back("}");
    return lines;
}

TEST(RtfExport, LibreOfficeReadsTextTablesAndPictures)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";

    // Two topics as the document generator assembles them: markers, header, body, page marker.
    TRichDocument assembled(buildStyleSheet());
    for (int topic = 0; topic < 2; ++topic) {
        TRichDocument header(editorStyleSheet());
        header.addText("Header of topic " + std::to_string(topic + 1), 1, 0);
        TRichDocument body(editorStyleSheet());
        test::fillEveryItem(body);
        assembled.addText("*** internal footer begin " + std::to_string(topic) + " ***", 0, 0);
        assembled.appendDocument(header.save());
        assembled.addText("*** internal footer end ***", 0, 0);
        assembled.appendDocument(body.save());
        assembled.addText("*** internal topic page ***", 0, 0);
    }
    const TStringList rtf = processMarkers(exportRtf(assembled));
    EXPECT_EQ(std::count(rtf.begin(), rtf.end(), "\\page"), 2);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("doc.rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const auto& l : rtf)
        file.write(QByteArray::fromStdString(l + "\r\n"));
    file.close();

    QProcess office;
    office.start(soffice, {"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"), "--convert-to", "html",
                           "--outdir", dir.filePath("out"), file.fileName()});
    ASSERT_TRUE(office.waitForFinished(120000));
    QFile html(dir.filePath("out/doc.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << "LibreOffice wrote no HTML";
    QString text = QString::fromUtf8(html.readAll());
    EXPECT_EQ(text.count("<img"), 10);
    EXPECT_EQ(text.count("<table"), 2);
    EXPECT_EQ(text.count("colspan=\"2\""), 2);
    EXPECT_FALSE(text.contains("internal"));
    text.replace(QRegularExpression("<[^>]*>"), " ");
    text = text.simplified();
    for (const char* part : {"Header of topic 1", "Header of topic 2", "Title of the topic", "back\\slash", "Jump", "a web site",
                             "\xC3\xBCmlaut \xE2\x82\xAC", "5. five", "9. nine", "10. ten", "b1 wide", "second paragraph", "The end."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

} // namespace
} // namespace tess

namespace tess {
namespace {

// The help generator numbers the RTF's pictures in order and writes the N-th picture of the
// document as N.bmp: both orders must agree, table cells included.
TEST(RtfExport, PictureOrderMatchesTheDocument)
{
    TRichDocument doc;
    doc.addPicture(test::makePicture("png", 1, 1), {}, 0);
    TRichTable table(doc, 1, 2);
    table.content(0, 1).addPicture(test::makePicture("png", 2, 2), {}, 0);
    table.content(0, 1).addPicture(test::makePicture("png", 3, 3), {}, -1);
    table.content(0, 0).addPicture(test::makePicture("png", 4, 4), {}, 0);
    doc.addTable(table);
    doc.addPicture(test::makePicture("png", 5, 5), {}, 0);
    std::vector<int> fromDocument;
    for (const TPictureUse& p : doc.pictures())
        fromDocument.push_back(p.Picture->width());
    std::vector<int> fromRtf;
    const std::string all = joined(exportRtf(doc));
    for (std::size_t at = all.find("\\picw"); at != std::string::npos; at = all.find("\\picw", at + 1))
        if (all.compare(at, 9, "\\picwgoal") != 0)
            fromRtf.push_back(std::stoi(all.substr(at + 5)));
    EXPECT_EQ(fromDocument, (std::vector<int>{1, 4, 2, 3, 5}));
    EXPECT_EQ(fromRtf, fromDocument);
}

} // namespace
} // namespace tess
