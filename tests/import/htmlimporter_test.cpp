// The HTML importer: pages in, rich text documents out, checked through the document's items
// and style sheet.

#include "import/htmlimporter.h"
#include "import/htmlparser.h"

#include "richtext/richdocument.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tess;

namespace {

/// The document's items, one a line: "P" paragraph (with its style when not 0), "T text"
/// with a "[tag]" when tagged, "M n" list markers, "pic", "cp name", "hr", tables.
std::string describe(const TRichDocument& doc)
{
    std::string out;
    doc.forEachItem([&](const TRichItem& item) {
        const std::string indent(static_cast<std::size_t>(item.Depth) * 2, ' ');
        switch (item.Kind) {
        case TItemKind::Paragraph: out += indent + "P\n"; break;
        case TItemKind::Text:
            out += indent + "  T " + item.Text + (item.Tag.empty() ? "" : " [" + item.Tag + "]") + "\n";
            break;
        case TItemKind::ListMarker:
            out += indent + "  M" + std::to_string(item.ListLevel) + " " + std::to_string(item.ListNumber) + "\n";
            break;
        case TItemKind::Picture:
            out += indent + "  pic " + item.PictureOptions.Name
                   + (item.Tag.empty() ? "" : " [" + item.Tag + "]") + "\n";
            break;
        case TItemKind::Checkpoint: out += indent + "  cp " + item.Text + "\n"; break;
        case TItemKind::HorizontalLine: out += indent + "hr\n"; break;
        case TItemKind::TableStart:
            out += indent + "table " + std::to_string(item.Rows) + "x" + std::to_string(item.Columns) + "\n";
            break;
        case TItemKind::CellStart:
            out += indent + "cell " + std::to_string(item.Row) + "," + std::to_string(item.Column) + "\n";
            break;
        default: break;
        }
    });
    return out;
}

/// Every text run with its style, in order.
std::vector<std::pair<std::string, TTextStyle>> runs(const TRichDocument& doc)
{
    std::vector<std::pair<std::string, TTextStyle>> out;
    doc.forEachItem([&](const TRichItem& item) {
        if (item.Kind == TItemKind::Text)
            out.emplace_back(item.Text, doc.styles().textStyle(item.TextStyle));
    });
    return out;
}

const TTextStyle& styleOf(const TRichDocument& doc, const std::string& text)
{
    static const TTextStyle none;
    for (const auto& [t, s] : runs(doc))
        if (t == text)
            return doc.styles().TextStyles[static_cast<std::size_t>(doc.styles().findTextStyle(s))];
    ADD_FAILURE() << "no run " << text;
    return none;
}

struct TImported {
    TRichDocument Doc{topicStyleSheet()};
    QString Title;
};

std::unique_ptr<TImported> import(const QString& html, TRvHtmlImporter& importer)
{
    auto result = std::make_unique<TImported>();
    importer.importHtml(html, result->Doc);
    result->Title = importer.pageTitle();
    return result;
}

std::unique_ptr<TImported> import(const QString& html)
{
    TRvHtmlImporter importer;
    return import(html, importer);
}

} // namespace

TEST(HtmlParser, TokensAttributesAndLines)
{
    THtmlParser p(QStringLiteral("<!-- note -->\n<A HREF=\"x y.htm\" name=n checked target='_top'/>text &amp; more\nnext"));
    ASSERT_TRUE(p.nextToken());
    EXPECT_EQ(p.kind(), THtmlParser::TTokenKind::Comment);
    EXPECT_EQ(p.text(), QStringLiteral("<!-- note -->"));
    ASSERT_TRUE(p.nextToken());  // the line feed
    ASSERT_TRUE(p.nextToken());
    EXPECT_EQ(p.kind(), THtmlParser::TTokenKind::Tag);
    EXPECT_EQ(p.tagName(), QStringLiteral("a"));
    EXPECT_EQ(p.attribute(u"href").value_or(QString()), QStringLiteral("x y.htm"));
    EXPECT_EQ(p.attribute(u"NAME").value_or(QString()), QStringLiteral("n"));
    EXPECT_TRUE(p.attribute(u"checked").has_value());
    EXPECT_EQ(p.attribute(u"target").value_or(QString()), QStringLiteral("_top"));
    EXPECT_FALSE(p.attribute(u"title").has_value());
    EXPECT_EQ(p.line(), 2);
    ASSERT_TRUE(p.nextToken());
    EXPECT_EQ(p.text(), QStringLiteral("text & more "));
    EXPECT_EQ(p.line(), 3);
    ASSERT_TRUE(p.nextToken());
    EXPECT_EQ(p.text(), QStringLiteral("next"));
    EXPECT_FALSE(p.nextToken());
    EXPECT_TRUE(p.atEnd());
}

TEST(HtmlParser, UnterminatedCommentAndValueRunToTheEnd)
{
    THtmlParser comment(QStringLiteral("<!-- never closed <b>"));
    ASSERT_TRUE(comment.nextToken());
    EXPECT_EQ(comment.kind(), THtmlParser::TTokenKind::Comment);
    EXPECT_FALSE(comment.nextToken());
    THtmlParser value(QStringLiteral("<img src=\"a.gif>text"));
    ASSERT_TRUE(value.nextToken());
    EXPECT_EQ(value.attribute(u"src").value_or(QString()), QStringLiteral("a.gif>text"));
    EXPECT_FALSE(value.nextToken());
}

TEST(HtmlImporter, EntitiesAndBlanks)
{
    struct Case {
        const char* Html;
        const char* Text;
    };
    const Case cases[] = {
        {"a &amp; &lt;b&gt; x&nbsp;y", "a & <b> x y"},
        {"&#39;quoted&#x27; &#8364; &eacute;", "'quoted' \xE2\x82\xAC \xC3\xA9"},
        // References that name nothing stay as written, as browsers show them.
        {"R&D &bogus; &#xZZ;", "R&D &bogus; &#xZZ;"},
        {"  several   blanks\n\tand\r\nbreaks  ", "several blanks and breaks "},
    };
    for (const Case& c : cases) {
        const auto r = import(QString::fromUtf8(c.Html));
        const auto all = runs(r->Doc);
        std::string text;
        for (const auto& [t, s] : all)
            text += t;
        EXPECT_EQ(text, c.Text) << c.Html;
    }
}

TEST(HtmlImporter, PreKeepsBlanksAndLines)
{
    for (const char* eol : {"\r\n", "\n"}) {
        const auto r = import(QString::fromUtf8("<pre>first  line") + eol + "  second" + eol + "third</pre>");
        EXPECT_EQ(describe(r->Doc), "P\n  T first  line\nP\n  T   second\nP\n  T third\n") << eol;
        const TTextStyle& s = styleOf(r->Doc, "third");
        EXPECT_EQ(s.FontName, "Courier New");
        EXPECT_EQ(s.Size, 10);
    }
}

TEST(HtmlImporter, FontSizesAndHeadings)
{
    TRvHtmlImporter importer;
    const auto r = import(QStringLiteral("<font size=+1>up</font><font size=9>big</font><font size=x>three</font>"
                                         "<h2>Head</h2>after"),
                          importer);
    EXPECT_EQ(styleOf(r->Doc, "up").Size, 14);  // 12 points is HTML size 3
    EXPECT_EQ(styleOf(r->Doc, "big").Size, 36);
    EXPECT_EQ(styleOf(r->Doc, "three").Size, 12);
    const TTextStyle& head = styleOf(r->Doc, "Head");
    EXPECT_EQ(head.Size, 24);
    EXPECT_TRUE(head.Bold);
    EXPECT_FALSE(styleOf(r->Doc, "after").Bold);
    // The heading stands between empty paragraphs.
    EXPECT_NE(describe(r->Doc).find("P\nP\n  T Head\nP\nP\n  T after\n"), std::string::npos)
        << describe(r->Doc);
}

TEST(HtmlImporter, StylesPushAndPop)
{
    const auto r = import(QStringLiteral("<font color=red><b>bold <strike>struck</strike> bold again</b></font>plain"));
    const TTextStyle& struck = styleOf(r->Doc, "struck");
    EXPECT_TRUE(struck.Bold);
    EXPECT_TRUE(struck.StrikeOut);
    const TTextStyle& again = styleOf(r->Doc, " bold again");
    EXPECT_TRUE(again.Bold);
    EXPECT_FALSE(again.StrikeOut);
    EXPECT_EQ(again.Color, QColor(255, 0, 0));
    const TTextStyle& plain = styleOf(r->Doc, "plain");
    EXPECT_FALSE(plain.Bold);
    EXPECT_EQ(plain.Color, QColor(0, 0, 0));
    EXPECT_EQ(plain.FontName, "Times New Roman");
}

TEST(HtmlImporter, Colours)
{
    struct Case {
        const char* Value;
        QColor Color;
    };
    const Case cases[] = {
        {"silver", QColor(192, 192, 192)}, {"Teal", QColor(0, 128, 128)},
        {"#1a2B3c", QColor(0x1A, 0x2B, 0x3C)}, {"ff8000", QColor(255, 128, 0)},
        {"nonsense", QColor(0, 0, 0)}, {"#1234567", QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const auto r = import(QStringLiteral("<font color=\"%1\">x</font>").arg(QLatin1String(c.Value)));
        EXPECT_EQ(styleOf(r->Doc, "x").Color, c.Color) << c.Value;
    }
}

TEST(HtmlImporter, LinksCarryTagsAndJumpStyle)
{
    TRvHtmlImporter importer;
    importer.DefaultLinkCol = QColor(0, 128, 0);
    const auto r = import(QStringLiteral("<b>see <a href=\"x\">the <i>page</i></a> now</b>"), importer);
    EXPECT_EQ(describe(r->Doc), "P\n  T see \n  T the  [x]\n  T page [x]\n  T  now\n");
    const TTextStyle& link = styleOf(r->Doc, "the ");
    EXPECT_TRUE(link.Jump);
    EXPECT_TRUE(link.Underline);
    EXPECT_EQ(link.Color, QColor(0, 128, 0));
    const TTextStyle& after = styleOf(r->Doc, " now");
    EXPECT_TRUE(after.Bold);
    EXPECT_FALSE(after.Jump);
}

TEST(HtmlImporter, NestedListsMarkersAndIndents)
{
    const auto r = import(QStringLiteral("<ul><li>one<ul><li>two<ul><li>three</ul></ul></ul>"));
    ASSERT_EQ(r->Doc.styles().ListStyles.size(), std::size_t(1));
    const std::vector<TListLevel>& levels = r->Doc.styles().ListStyles[0].Levels;
    ASSERT_EQ(levels.size(), std::size_t(3));
    const TMarkerKind kinds[] = {TMarkerKind::Disc, TMarkerKind::Circle, TMarkerKind::Square};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i].Kind, kinds[i]);
        EXPECT_EQ(levels[i].MarkerIndent, 24 * static_cast<int>(i + 1));
        EXPECT_EQ(levels[i].LeftIndent, 24 * static_cast<int>(i + 1) + 24);
        EXPECT_EQ(levels[i].FontSize, 12);
    }
    EXPECT_EQ(levels[0].FontName, "Symbol");
    EXPECT_EQ(levels[1].BulletText, "o");
    EXPECT_EQ(levels[2].FontName, "Wingdings");
    EXPECT_EQ(describe(r->Doc), "P\n  M0 0\n  T one\nP\n  M1 0\n  T two\nP\n  M2 0\n  T three\n");
}

TEST(HtmlImporter, OrderedListStartAndValue)
{
    const auto r = import(QStringLiteral("<ol start=\"5\"><li>a<li value=\"9\">b<li>c</ol><li>plain"));
    EXPECT_EQ(describe(r->Doc), "P\n  M0 5\n  T a\nP\n  M0 9\n  T b\nP\n  M0 10\n  T c\nP\n  T plain\n");
    EXPECT_EQ(r->Doc.styles().ListStyles[0].Levels[0].Format, "%0:s.");
}

TEST(HtmlImporter, TablesGrowSpanAndSize)
{
    const auto r = import(QStringLiteral(
        "before<table width=\"100%\" border=1 bgcolor=silver><tr><td width=\"50%\">a<td>b</tr>"
        "<tr><td colspan=2 bgcolor=#ff0000>wide</table>after"));
    EXPECT_EQ(describe(r->Doc),
              "P\n  T before\ntable 2x2\ncell 0,0\n  P\n    T a\ncell 0,1\n  P\n    T b\n"
              "cell 1,0\n  P\n    T wide\nP\n  T after\n");
    const TRichItem* table = nullptr;
    std::vector<TRichItem> items;
    r->Doc.forEachItem([&](const TRichItem& item) { items.push_back(item); });
    for (const TRichItem& item : items)
        if (item.Kind == TItemKind::TableStart)
            table = &item;
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Table.Width, TLength::percent(100));
    EXPECT_EQ(table->Table.BorderWidth, 1);
    EXPECT_EQ(table->Table.CellBorderWidth, 1);
    EXPECT_EQ(table->Table.Color, QColor(192, 192, 192));
    for (const TRichItem& item : items) {
        if (item.Kind != TItemKind::CellStart)
            continue;
        if (item.Row == 0 && item.Column == 0)
            EXPECT_EQ(item.Cell.Width, TLength::percent(50));
        if (item.Row == 1) {
            EXPECT_EQ(item.Cell.ColSpan, 2);
            EXPECT_EQ(item.Cell.Color, QColor(255, 0, 0));
        }
        if (item.Row == 0 && item.Column == 1)
            EXPECT_EQ(item.Cell.Color, QColor(192, 192, 192));  // the table's background
    }
}

TEST(HtmlImporter, SecondCellAndRowGrowTheGrid)
{
    const auto r = import(QStringLiteral("<table><tr><td>1<td>2<tr><td>3</table>"));
    EXPECT_EQ(describe(r->Doc), "table 2x2\ncell 0,0\n  P\n    T 1\ncell 0,1\n  P\n    T 2\n"
                                "cell 1,0\n  P\n    T 3\ncell 1,1\n");
}

TEST(HtmlImporter, PicturesCheckpointsRulesAndTitle)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TRvHtmlImporter importer;
    QStringList asked, comments;
    importer.OnImageRequired = [&](const QString& src) -> std::optional<TPicture> {
        asked << src;
        if (src == QLatin1String("missing.gif"))
            return std::nullopt;
        return TPicture::fromImage(image);
    };
    importer.OnComment = [&](const QString& c) { comments << c; };
    const auto r = import(QStringLiteral(
        "<html><head><title> The  page </title><style>p { color: red }</style>"
        "<script>if (a < b) document.write('<p>no</p>')</script></head>"
        "<body bgcolor=yellow text=navy><!-- c --><a name=\"top\"></a>x<img src=\"a.png\" width=30 height=20>"
        "<a href=\"t.htm\"><img src=\"b.png\"></a><img src=\"missing.gif\"><hr>y</body></html>"),
                          importer);
    EXPECT_EQ(r->Title, QStringLiteral("The page"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("missing.gif")}));
    EXPECT_EQ(comments, QStringList({QStringLiteral("<!-- c -->")}));
    EXPECT_EQ(describe(r->Doc), "P\n  cp top\n  T x\n  pic a.png\n  pic b.png [t.htm]\nhr\nP\n  T y\n");
    EXPECT_EQ(r->Doc.background(), QColor(255, 255, 0));
    EXPECT_EQ(styleOf(r->Doc, "y").Color, QColor(0, 0, 128));
    const std::vector<TRichItem> pictures = r->Doc.pictures();
    ASSERT_EQ(pictures.size(), std::size_t(2));
    EXPECT_EQ(pictures[0].PictureOptions.Width, 30);
    EXPECT_EQ(pictures[0].PictureOptions.Height, 20);
}

TEST(HtmlImporter, HostileInputStaysBounded)
{
    // Deep nesting of lists and tables, huge spans, unclosed everything.
    QString html;
    for (int i = 0; i < 2000; ++i)
        html += QStringLiteral("<ul><li>x<table><tr><td rowspan=99999 colspan=99999>y");
    html += QStringLiteral("<font size=-99>z</a></b></p></table></ul></tr>");
    const auto r = import(html);
    EXPECT_LE(r->Doc.styles().ListStyles[0].Levels.size(), std::size_t(32));
    EXPECT_FALSE(r->Doc.isEmpty());
    // The document saves and loads again.
    TRichDocument again(topicStyleSheet());
    again.load(r->Doc.save());
    EXPECT_EQ(again.save(), r->Doc.save());
}
