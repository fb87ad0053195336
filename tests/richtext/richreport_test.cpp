#include "richtext_fixtures.h"

#include "richtext/richreport.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tess {
namespace {

void fillLines(TRichDocument& doc, int count)
{
    for (int i = 0; i < count; ++i)
        doc.addText("Line " + std::to_string(i + 1) + " of a long document that needs several pages.", 0, 0);
}

bool painted(const QImage& image, const QRect& area)
{
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

TEST(RichReport, CountsPagesTheSameEveryTime)
{
    TRichDocument doc;
    fillLines(doc, 300);
    TRichReport first(doc);
    first.format(500, 700);
    const int pages = first.pageCount();
    EXPECT_GT(pages, 3);
    first.format(500, 700);
    EXPECT_EQ(first.pageCount(), pages);
    TRichReport second(doc);
    second.format(500, 700);
    EXPECT_EQ(second.pageCount(), pages);
    // Half the height, about twice the pages.
    second.format(500, 350);
    EXPECT_GE(second.pageCount(), 2 * pages - 2);
    EXPECT_LE(second.pageCount(), 2 * pages + 2);
}

TEST(RichReport, EmptyDocumentHasOnePageAndPageBreaksStartPages)
{
    TRichDocument empty;
    TRichReport report(empty);
    report.format(400, 400);
    EXPECT_EQ(report.pageCount(), 1);

    TRichDocument doc;
    doc.addText("first page", 0, 0);
    doc.addPageBreak();
    doc.addText("second page", 0, 0);
    doc.addPageBreak();
    TRichReport broken(doc);
    broken.format(400, 400);
    EXPECT_EQ(broken.pageCount(), 2); // a trailing page break makes no empty page
}

TEST(RichReport, DrawsOnlyTheWantedPageAtTheOffset)
{
    TRichDocument doc;
    fillLines(doc, 120);
    TRichReport report(doc);
    report.format(300, 200);
    ASSERT_GE(report.pageCount(), 3);
    QImage image(400, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.drawPage(2, painter, QPointF(50, 250));
    painter.end();
    EXPECT_FALSE(painted(image, QRect(0, 0, 400, 250)));
    EXPECT_TRUE(painted(image, QRect(50, 250, 300, 200)));
    EXPECT_FALSE(painted(image, QRect(0, 451, 400, 249)));
    EXPECT_FALSE(painted(image, QRect(0, 0, 49, 700)));
}

TEST(RichReport, ReportsHyperlinksWithTheirRectangles)
{
    TRichDocument doc(topicStyleSheet());
    test::fillEveryItem(doc);
    TRichReport report(doc);
    report.format(500, 2000);
    ASSERT_EQ(report.pageCount(), 2); // the page break
    std::vector<TReportLink> links;
    QImage image(500, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.drawPage(1, painter, QPointF(0, 0), [&](const TReportLink& l) { links.push_back(l); });
    painter.end();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].Tag, "link");
    EXPECT_EQ(links[0].Text, "Jump");
    EXPECT_EQ(links[1].Tag, "http://example.com/?a=1&b=\"2\"");
    EXPECT_EQ(links[1].Text, "a web site");
    EXPECT_EQ(links[2].Tag, "http://example.com/hot");
    EXPECT_EQ(links[2].Text, "");
    for (const TReportLink& l : links) {
        EXPECT_GT(l.Rect.width(), 0);
        EXPECT_GT(l.Rect.height(), 0);
        EXPECT_TRUE(painted(image, l.Rect.toRect())) << l.Text;
    }
    // The link text is drawn green inside its rectangle.
    bool green = false;
    const QRect r = links[0].Rect.toRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            green |= qGreen(image.pixel(x, y)) > 100 && qRed(image.pixel(x, y)) < 80 && qBlue(image.pixel(x, y)) < 80;
    EXPECT_TRUE(green);

    // The link in the table cell is on page 2, inside the page, with the drawing offset applied.
    const auto second = report.links(2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Text, "c2");
    EXPECT_GE(second[0].Rect.top(), 0);
    EXPECT_LT(second[0].Rect.bottom(), 2000);
    std::vector<TReportLink> moved;
    QImage page2(500, 2000, QImage::Format_RGB32);
    page2.fill(Qt::white);
    QPainter p2(&page2);
    report.drawPage(2, p2, QPointF(10, 20), [&](const TReportLink& l) { moved.push_back(l); });
    p2.end();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].Rect, second[0].Rect.translated(10, 20));
    EXPECT_TRUE(painted(page2, moved[0].Rect.toRect()));
}

} // namespace
} // namespace tess

namespace tess {
namespace {

// A document shown in an editor keeps a laid-out, 96-ppi layout across a load.
TEST(RichReport, EditorLayoutSurvivesLoading)
{
    TRichDocument doc(topicStyleSheet());
    QAbstractTextDocumentLayout* before = doc.textDocument()->documentLayout();
    ASSERT_NE(before->paintDevice(), nullptr);
    EXPECT_EQ(before->paintDevice()->logicalDpiY(), 96);
    TRichDocument source(topicStyleSheet());
    test::fillEveryItem(source);
    doc.load(source.save());
    QAbstractTextDocumentLayout* after = doc.textDocument()->documentLayout();
    ASSERT_NE(after->paintDevice(), nullptr);
    EXPECT_EQ(after->paintDevice()->logicalDpiX(), 96);
    EXPECT_GT(after->documentSize().height(), 100);
}

} // namespace
} // namespace tess
