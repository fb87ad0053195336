#pragma once
// Where the layout puts the tables of a document: each table's width and the right edge of
// each of its columns, as our own rendering lays the document out at a given width. Exports
// whose format states widths (RTF) take them from here, so a table keeps the width it has on
// screen: an automatic-width table stays as narrow as its content.

#include <vector>

namespace tess {

class TRichDocument;

/// One table as laid out, in pixels at the fixed 96 pixels per inch.
struct TTableLayout {
    int Width = 0;                  ///< outer width, borders included
    std::vector<int> ColumnRights;  ///< right edge of each column, from the table's left edge
};

/// The tables of `document` laid out at `textWidth` pixels, in the order walking reports
/// them (a table before the tables inside its cells). Lays out a copy of the tables alone: the
/// document and its layout are left as they are.
std::vector<TTableLayout> layOutTables(const TRichDocument& document, int textWidth);

} // namespace tess
