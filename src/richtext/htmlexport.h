#pragma once
// HTML export of a rich text document: plain HTML with font tags, the shape the generators'
// link rewriting reads. "<BODY" stands in capitals at the start of the body and every
// paragraph is one line. A link item (a run in a hypertext style with a tag) is written as
// `<A href="{tag}">` + the run's font tag + at most two of <B>, <I>, <U>, <S> + its text +
// the closing tags; a hot picture as `<A href="{tag}">` + its <IMG> + `</A>`.
// Text is escaped (&amp; &lt; &gt; &quot;), so an anchor text "A & B" reads "A &amp; B".

#include "model/ttopic.h"

#include <functional>
#include <string>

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

} // namespace tess
