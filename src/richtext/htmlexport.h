#pragma once
// HTML export of a rich text document: an HTML5 page in standards mode whose looks are a
// style sheet in its head, the shape the generators' link rewriting reads. "<BODY" stands in
// capitals at the start of the body and every paragraph is one line. A text run is
// `<SPAN CLASS="t{style}">` + at most two of <B>, <I>, <U>, <S> + its text + the closing
// tags; a link item (a run in a hypertext style with a tag) is `<A href="{tag}">` + that run
// + `</A>`; a hot picture `<A href="{tag}">` + its <IMG> + `</A>`; a checkpoint
// `<A name="{name}"></A>`.
// Text is escaped (&amp; &lt; &gt; &quot;), so an anchor text "A & B" reads "A &amp; B".
//
// Faces are named with their fallbacks (fontfallback.h), sizes in points, colours that are
// not opaque as rgba(). Tabs and blanks are kept (white-space: pre-wrap, tab stops of the
// layout). Nested lists sit inside their parent item; each numbered item shows the marker
// text the layer numbers ("2.b.i") in its level's face and size, with VALUE and TYPE giving
// readers without style sheets the same numbers. Cell borders, horizontal lines and their
// colours and widths are written as CSS.

#include "model/ttopic.h"

#include <functional>
#include <string>
#include <string_view>

class QColor;

namespace tess {

class TRichDocument;
class TPicture;
struct TPictureOptions;

/// Called for every picture and hot picture in document order; returns the address written
/// into its <IMG SRC="...">. Without a hook the picture's own name is written.
using THtmlPictureHook = std::function<std::string(const TPicture& picture, const TPictureOptions& options)>;

/// The document as HTML lines. `title` goes into <TITLE> (escaped; empty gives "<TITLE></TITLE>").
TStringList exportHtml(const TRichDocument& document, const std::string& title = {},
                       const THtmlPictureHook& pictureHook = {});

/// HTML font size (1..7) of a size in points: the first of 8, 10, 12, 14, 18, 24, 36 points
/// at least as large, 7 above 24 points.
int htmlFontSize(int points);

/// A colour for CSS: "#RRGGBB" when opaque, else "rgba(r, g, b, a)" with a from 0 to 1.
std::string cssColor(const QColor& color);
/// Text as a CSS string in single quotes; quotes, backslashes, markup characters and
/// control characters are written as hexadecimal escapes.
std::string cssString(std::string_view text);
/// A font-family value: the face, its metric-compatible face, its generic family
/// ("'Arial', 'Liberation Sans', sans-serif").
std::string cssFontFamily(std::string_view face);

} // namespace tess
