// Character references and the text encoding of pages read from outside.

#include "import/htmlencoding.h"
#include "import/htmlentities.h"

#include <gtest/gtest.h>

using namespace tess;

TEST(HtmlEntities, NamedAndNumeric)
{
    struct Case {
        const char* Name;
        char32_t Code;  // 0: no character
    };
    const Case cases[] = {
        {"amp", 38},      {"lt", 60},     {"gt", 62},         {"quot", 34},   {"nbsp", 32},
        {"iexcl", 161},   {"copy", 169},  {"eacute", 233},    {"yuml", 255},  {"Eacute", 201},
        {"#39", 39},      {"#x27", 39},   {"#X2014", 0x2014}, {"#128512", 0x1F600},
        {"EACUTE", 0},    {"bogus", 0},   {"#", 0},           {"#x", 0},      {"#12a", 0},
        {"#0", 0},        {"#xD800", 0},  {"#1114112", 0},    {"#99999999999", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const std::optional<char32_t> got = entityCharacter(QString::fromLatin1(c.Name));
        EXPECT_EQ(got.value_or(0), c.Code) << c.Name;
    }
}

TEST(HtmlEntities, DecodeKeepsWhatNamesNothing)
{
    EXPECT_EQ(decodeEntities(u"Tools &amp; tips &#39;x&#39; &euro;"), QString::fromUtf8("Tools & tips 'x' €"));
    EXPECT_EQ(decodeEntities(u"R&D &bogus; & &amp"), QStringLiteral("R&D &bogus; & &amp"));
}

TEST(HtmlEncoding, ByteOrderMarkMetaAndFallback)
{
    struct Case {
        QByteArray Bytes;
        QString Text;
    };
    const QString cafe = QString::fromUtf8("caf\xC3\xA9");
    const Case cases[] = {
        {"\xEF\xBB\xBF" "caf\xC3\xA9", cafe},
        {QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0", 10), cafe},
        {"caf\xC3\xA9", cafe},                                     // valid UTF-8
        {"caf\xE9", cafe},                                         // Windows-1252
        {"\x93quoted\x94", QString::fromUtf8("\xE2\x80\x9Cquoted\xE2\x80\x9D")},
        {"<meta charset=\"windows-1251\">\xCF", QString::fromUtf8("<meta charset=\"windows-1251\">\xD0\x9F")},
        {"<META http-equiv=Content-Type content=\"text/html; charset=ISO-8859-1\">caf\xE9",
         QStringLiteral("<META http-equiv=Content-Type content=\"text/html; charset=ISO-8859-1\">") + cafe},
        {"<meta charset=utf-8>caf\xC3\xA9", QStringLiteral("<meta charset=utf-8>") + cafe},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeHtmlBytes(c.Bytes), c.Text) << c.Bytes.toStdString();
    EXPECT_EQ(declaredCharset("<meta content='text/html; charset=Windows-1252'>"), QStringLiteral("windows-1252"));
    EXPECT_TRUE(declaredCharset("<p>charset=utf-8</p>").isEmpty());
}
