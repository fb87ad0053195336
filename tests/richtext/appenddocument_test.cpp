#include "richtext_fixtures.h"

#include "richtext/newtopic.h"
#include "richtext/textexport.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tess {
namespace {

/// One paragraph through a scratch document, as the build's AppendLine does it.
void appendLine(TRichDocument& target, const std::string& text)
{
    TRichDocument scratch(buildStyleSheet());
    if (text == "\\page")
        scratch.addPageBreak();
    else
        scratch.addText(text, 0, 0);
    target.appendDocument(scratch.save());
}

TEST(AppendDocument, MapsStylesByLookAndAddsMissingOnes)
{
    TRichDocument build(buildStyleSheet());
    build.setCharset(238);
    TRichDocument topic(editorStyleSheet());
    topic.addText("Heading", 1, 0);                // 12pt bold black: not in the build sheet
    topic.addText("Link", 4, 0, "link");            // 9pt: not in the build sheet either
    topic.addText(" text", 0);
    build.appendDocument(topic.save());

    const TStyleSheet& s = build.styles();
    ASSERT_EQ(s.TextStyles.size(), 9u);            // 6 + "Normal text" 9pt, "Heading" 12pt, "Jump 1" 9pt
    for (const TTextStyle& style : s.TextStyles)
        EXPECT_EQ(style.Charset, 238) << style.Name;
    EXPECT_EQ(test::itemLines(build.save()),
              (TStringList{"para 0", "text 6 \"Heading\"", "para 0", "text 7 tag=\"link\" \"Link\"", "text 8 \" text\""}));

    // A document with the same styles keeps its indices; appending twice adds nothing new.
    TRichDocument same(buildStyleSheet());
    same.addText("x", 5, 1, "link");
    build.appendDocument(same);
    build.appendDocument(topic);
    EXPECT_EQ(build.styles().TextStyles.size(), 9u);
    const TStringList items = test::itemLines(build.save());
    EXPECT_EQ(items[5], "para 1");
    EXPECT_EQ(items[6], "text 5 tag=\"link\" \"x\"");
}

TEST(AppendDocument, EveryItemKindArrives)
{
    TRichDocument source(topicStyleSheet());
    test::fillEveryItem(source);
    TRichDocument target(topicStyleSheet());
    target.appendDocument(source.save());
    EXPECT_EQ(test::firstDifference(target.save(), source.save()), "");
    EXPECT_EQ(target.pictures().size(), 5u);
}

TEST(AppendDocument, LinesAndPageBreaksAsTheBuildAssemblesThem)
{
    TRichDocument doc(buildStyleSheet());
    appendLine(doc, "Table of Contents");
    appendLine(doc, "");
    appendLine(doc, "\\page");
    doc.appendDocument(newTopicBodyRvf("t"));
    appendLine(doc, "\\page");
    EXPECT_EQ(test::itemLines(doc.save()),
              (TStringList{"para 0", "text 0 \"Table of Contents\"", "para 0", "pagebreak", "para 0",
                           "text 0 \"Insert topic data here.\"", "pagebreak"}));
    EXPECT_EQ(exportText(doc), (TStringList{"Table of Contents", "", "Insert topic data here."}));
    // The page break belongs to the paragraph after it: no empty paragraph, and it survives a round trip.
    TRichDocument loaded;
    loaded.load(doc.save());
    EXPECT_EQ(loaded.save(), doc.save());
}

TEST(AppendDocument, AppendingToItself)
{
    TRichDocument doc;
    doc.addText("twice", 0, 0);
    doc.appendDocument(doc);
    EXPECT_EQ(doc.textDocument()->toPlainText().toStdString(), "twice\ntwice");
}

TEST(Editing, ApplyLookFindsOrAddsTheStyleAndKeepsTags)
{
    TRichDocument doc(editorStyleSheet());
    doc.addText("plain ", 0, 0);
    doc.addText("link", 4, -1, "link");
    QTextCursor cursor(doc.textDocument());
    cursor.setPosition(0);
    cursor.setPosition(doc.textDocument()->characterCount() - 1, QTextCursor::KeepAnchor);
    doc.applyLook(cursor, [](TTextStyle& s) { s.Bold = true; });
    const std::size_t count = doc.styles().TextStyles.size();
    EXPECT_EQ(count, 8u); // bold "Normal text" and bold "Jump 1"
    doc.applyLook(cursor, [](TTextStyle& s) { s.Bold = true; });
    EXPECT_EQ(doc.styles().TextStyles.size(), count);
    EXPECT_EQ(test::itemLines(doc.save()), (TStringList{"para 0", "text 6 \"plain \"", "text 7 tag=\"link\" \"link\""}));

    // Selecting the item under the caret selects the whole link.
    QTextCursor caret(doc.textDocument());
    caret.setPosition(8);
    ASSERT_TRUE(TRichDocument::selectItem(caret));
    EXPECT_EQ(caret.selectedText().toStdString(), "link");
    EXPECT_EQ(TRichDocument::tagOf(caret.charFormat()), "link");
}

} // namespace
} // namespace tess

namespace tess {
namespace {

// Text pasted into an editor arrives with Qt's own formats: saving finds or adds the styles
// with its look, and a hyperlink's target becomes its tag.
TEST(Editing, PastedRunsGetStylesAndTags)
{
    TRichDocument doc(editorStyleSheet());
    doc.addText("own ", 0, 0);
    QTextCursor cursor(doc.textDocument());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml("<b style=\"font-family: Arial; font-size: 9pt; color: #000000\">bold</b> "
                      "<a href=\"http://example.com/\" style=\"color: #0000ff\">site</a>");
    const TStringList items = test::itemLines(doc.save());
    ASSERT_EQ(items.size(), 5u) << test::firstDifference(items, {});
    EXPECT_EQ(items[0], "para 0");
    EXPECT_EQ(items[1], "text 0 \"own \"");
    EXPECT_EQ(items[2].rfind("text 6 \"bold\"", 0), 0u) << items[2];
    EXPECT_EQ(items[4].rfind("text 7 tag=\"http://example.com/\" \"site\"", 0), 0u) << items[4];
    EXPECT_TRUE(doc.styles().TextStyles[6].Bold);
    EXPECT_TRUE(doc.styles().TextStyles[7].Jump);
    TRichDocument loaded;
    loaded.load(doc.save());
    EXPECT_EQ(loaded.save(), doc.save());
}

} // namespace
} // namespace tess
