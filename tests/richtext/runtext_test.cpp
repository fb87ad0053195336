// How the text of a run is written by each export: the escapes of HTML and RTF, and the
// columns of the text export, for plain ASCII and for text beyond it (the exporters take a
// shortcut for ASCII, so both kinds are checked against the same expectations).
#include "richtext_fixtures.h"

#include "richtext/htmlexport.h"
#include "richtext/rtfexport.h"
#include "richtext/textexport.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

std::string joined(const TStringList& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

struct RunCase {
    std::string text;
    std::string html; ///< as written inside the run's span
    std::string rtf;  ///< as written after the run's codes
};

TEST(RunText, EscapedForHtmlAndRtf)
{
    const RunCase cases[] = {
        {"plain words", "plain words", "plain words"},
        {"a  b   c", "a&nbsp; b&nbsp;&nbsp; c", "a  b   c"},
        {"x<y>&\"z\" end ", "x&lt;y&gt;&amp;&quot;z&quot; end ", "x<y>&\"z\" end "},
        {"braces {a} and back\\slash", "braces {a} and back\\slash", "braces \\'7ba\\'7d and back\\'5cslash"},
        {"tab\there", "tab\there", "tab\\tab here"},
        {"line\xE2\x80\xA8next", "line<BR>next", "line\\line next"},
        {"caf\xC3\xA9 {\xE2\x82\xAC}", "caf\xC3\xA9 {\xE2\x82\xAC}", "caf\\u233? \\'7b\\u8364?\\'7d"},
        {"wide \xEF\xBC\xA1 end", "wide \xEF\xBC\xA1 end", "wide \\u-223? end"},
        {"\xC3\xA9  x<", "\xC3\xA9&nbsp; x&lt;", "\\u233?  x<"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.text);
        TRichDocument doc(topicStyleSheet());
        doc.addText(c.text, 0, 0);
        const std::string html = joined(exportHtml(doc));
        EXPECT_NE(html.find(">" + c.html + "</SPAN>"), std::string::npos) << html;
        const std::string rtf = joined(exportRtf(doc));
        EXPECT_NE(rtf.find("\\cf1 " + c.rtf + "}"), std::string::npos) << rtf;
    }
}

TEST(RunText, TextColumnsCountCharactersNotBytes)
{
    struct WrapCase {
        std::string text;
        TStringList lines;
    };
    const std::string e = "\xC3\xA9"; // two bytes, one column
    const WrapCase cases[] = {
        {"aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
        {e + e + e + e + " bbbb cccc", {e + e + e + e + " bbbb", "cccc"}},
        {"abcdefghijklmno pq", {"abcdefghijklmno", "pq"}},
        {e + "bcdefghijklmno pq", {e + "bcdefghijklmno", "pq"}},
        {"abcdefghij", {"abcdefghij"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.text);
        TRichDocument doc;
        doc.addText(c.text, 0, 0);
        EXPECT_EQ(exportText(doc, 10), c.lines);
    }
}

} // namespace
} // namespace tess
