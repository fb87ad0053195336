// Text pasted into an editor arrives with Qt's own formats. Bringing those formats into the
// style sheet is a step of its own (save() takes it first); walking a document changes nothing.
#include "richtext_fixtures.h"

#include "richtext/textexport.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tess {
namespace {

void pasteHtml(TRichDocument& doc, const QString& html)
{
    QTextCursor cursor(doc.textDocument());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(html);
}

TEST(PastedText, FirstSaveLoadsAgain)
{
    TRichDocument doc(editorStyleSheet());
    doc.addText("own ", 0, 0);
    pasteHtml(doc, "<b style=\"font-family: Arial; font-size: 11pt; color: #123456\">pasted</b>");
    const TStringList first = doc.save();
    TRichDocument loaded;
    ASSERT_NO_THROW(loaded.load(first)) << test::firstDifference(first, {});
    EXPECT_EQ(test::firstDifference(loaded.save(), first), "");
    EXPECT_EQ(test::firstDifference(doc.save(), first), ""); // a second save says the same
}

TEST(PastedText, WalkingAddsNoStyles)
{
    TRichDocument doc(editorStyleSheet());
    pasteHtml(doc, "<i style=\"font-family: Courier New; font-size: 15pt\">pasted</i>");
    const std::size_t before = doc.styles().TextStyles.size();
    exportText(doc, 80);
    doc.forEachItem([](const TRichItem&) {});
    EXPECT_EQ(doc.styles().TextStyles.size(), before);

    EXPECT_EQ(doc.adoptPastedFormats(), 1);
    ASSERT_EQ(doc.styles().TextStyles.size(), before + 1);
    EXPECT_TRUE(doc.styles().TextStyles.back().Italic);
    EXPECT_EQ(doc.styles().TextStyles.back().Size, 15);
    EXPECT_EQ(doc.adoptPastedFormats(), 0); // nothing left to bring in
}

TEST(PastedText, TransparentBackgroundIsNoBackground)
{
    TRichDocument doc(editorStyleSheet());
    pasteHtml(doc, "<span style=\"font-family: Arial; font-size: 9pt; color: #000000; "
                   "background-color: transparent\">clear</span>");
    TRichDocument loaded;
    loaded.load(doc.save());
    for (const TTextStyle& s : loaded.styles().TextStyles)
        EXPECT_FALSE(s.BackColor.isValid() && s.BackColor.alpha() == 255 && s.BackColor.rgb() == qRgb(0, 0, 0))
            << s.Name << " has a black background";
    loaded.forEachItem([&](const TRichItem& item) {
        if (item.Kind == TItemKind::Text) {
            const QColor back = loaded.styles().textStyle(item.TextStyle).BackColor;
            EXPECT_TRUE(!back.isValid() || back.alpha() == 0) << back.name(QColor::HexArgb).toStdString();
        }
    });
}

TEST(PastedText, ColoursKeepTheirAlpha)
{
    TStyleSheet sheet = topicStyleSheet();
    sheet.TextStyles[1].BackColor = QColor(255, 0, 0, 128);
    sheet.TextStyles[2].Color = QColor(0, 0, 255, 0);
    sheet.ParaStyles[0].Background = QColor(10, 20, 30, 40);
    TRichDocument doc(sheet);
    doc.addText("half red", 1, 0);
    const TStringList saved = doc.save();
    TRichDocument loaded;
    loaded.load(saved);
    EXPECT_EQ(loaded.styles().TextStyles[1].BackColor, QColor(255, 0, 0, 128));
    EXPECT_EQ(loaded.styles().TextStyles[2].Color, QColor(0, 0, 255, 0));
    EXPECT_EQ(loaded.styles().ParaStyles[0].Background, QColor(10, 20, 30, 40));
    EXPECT_EQ(test::firstDifference(loaded.save(), saved), "");
}

} // namespace
} // namespace tess
