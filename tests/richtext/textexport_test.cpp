#include "richtext_fixtures.h"

#include "richtext/textexport.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(TextExport, ParagraphsListsTablesAndNoPictures)
{
    TRichDocument doc(topicStyleSheet());
    test::fillEveryItem(doc);
    const TStringList text = exportText(doc);
    const TStringList expected = {
        "Title of the topic",
        "Plain text with \"quotes\", a back\\slash, <markup> & tabs\there. Jump and a web",
        "site then \xC3\xBCmlaut \xE2\x82\xAC",
        "", // the paragraphs holding only pictures
        "",
        "5. five",
        "9. nine",
        "10. ten",
        "* disc",
        "* circle",
        std::string(80, '-'),
        "After the break",
        "a1",
        "b1 wide",
        "a2",
        "second paragraph",
        "",
        "c2",
        "The end.",
    };
    EXPECT_EQ(text, expected);
    for (const std::string& line : text)
        EXPECT_EQ(line.find("iVBOR"), std::string::npos);
}

TEST(TextExport, WrapsAtTheLineWidth)
{
    TRichDocument doc;
    const std::string word = "abcdefghi ";
    std::string long_;
    for (int i = 0; i < 20; ++i)
        long_ += word;
    doc.addText(long_, 0, 0);
    doc.addText(std::string(100, 'x') + " tail", 0, 0);
    doc.addText(std::string(80, '-'), 0, 0);
    const TStringList text = exportText(doc, 80);
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[0].size(), 79u); // eight words and their blanks, the ninth does not fit
    EXPECT_EQ(text[0].substr(0, 10), "abcdefghi ");
    EXPECT_EQ(text[2], "abcdefghi abcdefghi abcdefghi abcdefghi ");
    EXPECT_EQ(text[3], std::string(100, 'x'));
    EXPECT_EQ(text[4], "tail");
    EXPECT_EQ(text[5], std::string(80, '-'));
}

} // namespace
} // namespace tess
