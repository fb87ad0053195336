#pragma once
// Plain text export: one line per paragraph, words wrapped at `lineWidth` columns (a word
// longer than the line stands alone), pictures and other non-text items dropped, a
// horizontal line as `lineWidth` hyphens, table cells' text one paragraph a line in row
// order, list items with their marker text ("1.", "*" for bullets) in front.

#include "model/ttopic.h"

namespace tess {

class TRichDocument;

TStringList exportText(const TRichDocument& document, int lineWidth = 80);

} // namespace tess
