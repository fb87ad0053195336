#pragma once
// Documents shared by the rich text tests.

#include "richtext/richdocument.h"

#include <QImage>

namespace tess::test {

/// A small picture in the given format ("png", "jpeg", "gif", "bmp"), w x h pixels.
TPicture makePicture(const char* format, int w = 8, int h = 6, QColor color = QColor(200, 30, 40));

/// A document holding every item kind: styled text, a link item, a web link, pictures and a
/// hot picture, a checkpoint, a numbered and a bulleted list (start 5, value 9), a horizontal
/// line, a page break, and a table with a merged cell, colours and a picture in a cell.
void fillEveryItem(TRichDocument& doc);

/// The lines of a document under tests/data/richtext.
TStringList fixtureLines(const char* name);

/// The lines of the items only (everything after the style sheet and the picture table, without "end").
TStringList itemLines(const TStringList& saved);

/// Empty when equal; otherwise the first differing lines, for test messages.
std::string firstDifference(const TStringList& a, const TStringList& b);

} // namespace tess::test
