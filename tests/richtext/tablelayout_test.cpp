#include "richtext_fixtures.h"

#include "richtext/tablelayout.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(TableLayout, TablesInWalkingOrderWithTheirColumns)
{
    TRichDocument doc(topicStyleSheet());
    TRichTable outer(doc, 2, 2);
    outer.Props.Width = TLength::percent(100);
    outer.props(0, 0).Width = TLength::percent(25);
    outer.content(0, 0).addText("a", 0, 0);
    outer.content(1, 0).addText("merged across both columns", 0, 0);
    outer.mergeCells(1, 0, 1, 2);
    TRichTable inner(doc, 1, 3);
    for (int c = 0; c < 3; ++c)
        inner.content(0, c).addText("x", 0, 0);
    outer.content(0, 1).addTable(inner);
    doc.addTable(outer);
    TRichTable after(doc, 1, 1);
    after.content(0, 0).addText("last", 0, 0);
    doc.addTable(after);
    const int before = doc.textDocument()->textWidth();

    const std::vector<TTableLayout> tables = layOutTables(doc, 600);
    ASSERT_EQ(tables.size(), 3u);
    const TTableLayout& o = tables[0];
    EXPECT_EQ(o.Width, 600);
    ASSERT_EQ(o.ColumnRights.size(), 2u);
    EXPECT_NEAR(o.ColumnRights[0], 150, 6);
    EXPECT_EQ(o.ColumnRights[1], 600);
    // The nested table: three narrow columns, inside the second column.
    ASSERT_EQ(tables[1].ColumnRights.size(), 3u);
    EXPECT_LT(tables[1].Width, 600 - 150);
    EXPECT_LT(tables[1].ColumnRights[0], tables[1].ColumnRights[1]);
    EXPECT_LT(tables[1].ColumnRights[1], tables[1].ColumnRights[2]);
    EXPECT_EQ(tables[1].ColumnRights[2], tables[1].Width);
    // An automatic-width table is as wide as its content.
    ASSERT_EQ(tables[2].ColumnRights.size(), 1u);
    EXPECT_LT(tables[2].Width, 100);
    // The document itself is not laid out anew.
    EXPECT_EQ(doc.textDocument()->textWidth(), before);
}

TEST(TableLayout, NoTables)
{
    TRichDocument doc;
    doc.addText("text only", 0, 0);
    EXPECT_TRUE(layOutTables(doc, 600).empty());
}

} // namespace
} // namespace tess
