#pragma once
// The typed interface of document walking. TRichDocument::walk() calls a sink for every item
// of a document in order, descending into table cells at the table's place; the serialiser
// and every export are sinks, and a document is built by feeding the builder sink
// (TBuildSink, documentbuilder.h) the same calls. A sink overrides only the calls it cares
// about: the others do nothing.
//
// The calls come in this grammar (cells row by row, cell by cell; covered cells left out):
//
//     document  := item*
//     item      := pageBreak | paragraph inline* | horizontalLine inline* | table
//     inline    := listMarker | text | picture | checkpoint   (listMarker first, if any)
//     table     := beginTable (beginCell item* endCell)* endTable
//
// Strings passed to a call are valid during the call only.

#include "picture.h"
#include "richtable.h"

#include <QColor>

#include <string>
#include <string_view>

namespace tess {

struct TPictureOptions {
    std::string Name;   ///< the name it came with (file name or address); informational
    std::string Tag;    ///< not empty: a hot picture, linking to the tag
    int Width = 0;      ///< display size in pixels, 0 = the picture's own
    int Height = 0;
    int Spacing = 0;    ///< space around the picture, pixels
    friend bool operator==(const TPictureOptions&, const TPictureOptions&) = default;
};

/// The list marker at the start of a list paragraph.
struct TListMarker {
    int ListStyle = 0;
    int Level = 0;
    int Start = 0;          ///< the number the item restarts at; 0 = counts on
    // As walking reports it (building ignores these):
    std::string_view Text;  ///< the marker as numbered ("5.", or the bullet)
    int Number = 0;         ///< the item's number as counted (0 for bullets)
    bool Numbered = false;  ///< numbered rather than bulleted
};

class TRichSink {
public:
    virtual ~TRichSink() = default;

    /// The next paragraph, table or line starts on a new page.
    virtual void pageBreak() {}
    /// A new paragraph in paragraph style `paraStyle`.
    virtual void paragraph(int paraStyle) { (void)paraStyle; }
    /// A paragraph holding a horizontal line (colour invalid = text colour).
    virtual void horizontalLine(int paraStyle, const QColor& color, int width)
    {
        (void)paraStyle, (void)color, (void)width;
    }
    /// The list marker of the current paragraph.
    virtual void listMarker(const TListMarker& marker) { (void)marker; }
    /// A run of text in text style `textStyle` with item tag `tag` (may be empty).
    virtual void text(int textStyle, std::string_view text, std::string_view tag)
    {
        (void)textStyle, (void)text, (void)tag;
    }
    /// A picture (a hot picture when options.Tag is not empty).
    virtual void picture(const TPicture& picture, const TPictureOptions& options) { (void)picture, (void)options; }
    /// A named position (an HTML anchor).
    virtual void checkpoint(std::string_view name) { (void)name; }
    virtual void beginTable(int rows, int columns, const TTableProps& props) { (void)rows, (void)columns, (void)props; }
    /// props.RowSpan and props.ColSpan give the cell's merge.
    virtual void beginCell(int row, int column, const TCellProps& props) { (void)row, (void)column, (void)props; }
    virtual void endCell(int row, int column) { (void)row, (void)column; }
    virtual void endTable() {}
};

} // namespace tess
