#pragma once
// RTF export of a rich text document in the line shape the generators' marker and link
// processing reads:
// - header lines (font table, colour table, document settings);
// - one line per paragraph; every paragraph line but the first begins with "\par" (ending the
//   paragraph before it) followed by "\pard" and the paragraph's codes; a paragraph line that
//   follows a table begins with "\pard" alone (the table's last "\row" ended it);
// - every run as "\plain " + character codes + a blank + text; text never holds a brace (it
//   is written as \'7b \'7d), so "}}" only ever closes a field;
// - a picture as "{\pict...hex...}" with no group inside it, on its paragraph's line;
// - a hyperlink as {\field{\*\fldinst HYPERLINK "target"}{\fldrslt\plain codes text}} for
//   text, {\field{\*\fldinst HYPERLINK "target"}{\fldrslt{\pict...}}} for a hot picture;
// - a table as one line per row ("\trowd ... \row");
// - the document's closing "}" at the end of the last line, without a line break.
// A page break is "\pagebb" among the codes of the paragraph that starts the new page.

#include "model/ttopic.h"

namespace tess {

class TRichDocument;

TStringList exportRtf(const TRichDocument& document);

} // namespace tess
