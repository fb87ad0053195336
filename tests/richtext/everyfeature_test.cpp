// everyfeature.rvf is the document the exports and the pagination are looked at with: it uses
// every feature an author reaches for (faces, styles, tabs, every list kind and number format,
// nested lists and tables, border colours, a coloured line, a picture, a link, an anchor).
// Walking it reports each of them as written.
#include "richtext_fixtures.h"

#include "richtext/richsink.h"

#include <gtest/gtest.h>

#include <set>

namespace tess {
namespace {

/// Records what a walk reports, in the words the test compares.
class TFeatureSink : public TRichSink {
public:
    explicit TFeatureSink(const TStyleSheet& styles) : m_styles(styles) {}

    std::vector<std::string> markers;    ///< marker text per list paragraph, in order
    std::set<std::string> faces;         ///< font faces of the text runs
    std::vector<std::string> hrs;        ///< "#RRGGBB/width" per horizontal line
    std::vector<std::string> links;      ///< tags of linked runs
    std::vector<std::string> checkpoints;
    std::vector<std::string> pictures;   ///< name WxH
    std::vector<std::string> cellBorders;///< cell border colours given on cells
    std::vector<TLength> tableWidths;    ///< per table, in order of beginning
    int deepestTable = 0;
    bool tabInText = false;
    bool alphaText = false;

    void horizontalLine(int, const QColor& color, int width) override
    {
        hrs.push_back(color.name(QColor::HexRgb).toUpper().toStdString() + "/" + std::to_string(width));
    }
    void listMarker(const TListMarker& marker) override { markers.emplace_back(marker.Text); }
    void text(int textStyle, std::string_view text, std::string_view tag) override
    {
        const TTextStyle& s = m_styles.textStyle(textStyle);
        faces.insert(s.FontName);
        tabInText = tabInText || text.find('\t') != std::string_view::npos;
        alphaText = alphaText || s.Color.alpha() < 255;
        if (s.Jump && !tag.empty())
            links.emplace_back(tag);
    }
    void picture(const TPicture& picture, const TPictureOptions& options) override
    {
        pictures.push_back(options.Name + " " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
    }
    void checkpoint(std::string_view name) override { checkpoints.emplace_back(name); }
    void beginTable(int, int, const TTableProps& props) override
    {
        tableWidths.push_back(props.Width);
        deepestTable = std::max(deepestTable, ++m_depth);
    }
    void beginCell(int, int, const TCellProps& props) override
    {
        if (props.BorderColor.isValid())
            cellBorders.push_back(props.BorderColor.name(QColor::HexRgb).toUpper().toStdString());
    }
    void endTable() override { --m_depth; }

private:
    const TStyleSheet& m_styles;
    int m_depth = 0;
};

TEST(EveryFeatureFixture, LoadsAndWalksEveryFeature)
{
    TRichDocument doc;
    ASSERT_NO_THROW(doc.load(test::fixtureLines("everyfeature.rvf")));
    TFeatureSink sink(doc.styles());
    doc.walk(sink);

    EXPECT_EQ(sink.faces, (std::set<std::string>{"Arial", "Courier New", "Times New Roman", "Verdana"}));
    EXPECT_TRUE(sink.tabInText);
    EXPECT_TRUE(sink.alphaText);

    const std::vector<std::string> markers = {
        "\u2022", "o", "\u25AA", "\u2022",        // disc, circle, square, disc
        "a)", "b)",                               // custom format
        "(C)", "(D)",                             // starting at 3
        "2.", "2.a", "2.b", "2.b.i", "2.b.ii", "3.", // levels numbered together
    };
    EXPECT_EQ(sink.markers, markers);

    EXPECT_EQ(sink.hrs, std::vector<std::string>{"#FF0000/3"});
    EXPECT_EQ(sink.links, std::vector<std::string>{"link"});
    EXPECT_EQ(sink.checkpoints, std::vector<std::string>{"features"});
    EXPECT_EQ(sink.pictures, std::vector<std::string>{"checks.png 24x16"});
    EXPECT_EQ(sink.cellBorders, (std::vector<std::string>{"#FF0000", "#0000FF"}));
    EXPECT_EQ(sink.deepestTable, 2);
    ASSERT_EQ(sink.tableWidths.size(), 3u);
    EXPECT_EQ(sink.tableWidths[0], TLength::pixels(480));
    EXPECT_EQ(sink.tableWidths[2].kind, TLength::Auto);
}

} // namespace
} // namespace tess
