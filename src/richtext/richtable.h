#pragma once
// A table being built for a rich text document: a grid of cells, each holding a small
// document of its own that shares the owner's style sheet. Cells grow on demand, as an HTML
// importer needs; TRichDocument::addTable() puts the finished table into the document.

#include "stylesheet.h"

#include <QColor>

#include <memory>
#include <vector>

namespace tess {

class TRichDocument;

/// A width given in pixels, as a percentage of the available width, or left to the layout.
struct TLength {
    enum Kind : std::uint8_t { Auto, Pixels, Percent };
    Kind kind = Auto;
    int value = 0;

    static TLength pixels(int v) { return {Pixels, v}; }
    static TLength percent(int v) { return {Percent, v}; }
    friend bool operator==(const TLength&, const TLength&) = default;
};

enum class TVAlign : std::uint8_t { Top, Middle, Bottom };
enum class TBorderStyle : std::uint8_t { Flat, Raised, Lowered };

/// The sides of a cell whose border is drawn (bits).
enum TCellSide : std::uint8_t {
    csNone = 0,
    csLeft = 1,
    csTop = 2,
    csRight = 4,
    csBottom = 8,
    csAll = csLeft | csTop | csRight | csBottom,
};

struct TTableProps {
    int BorderWidth = 0;               ///< outer border, pixels
    QColor BorderColor;                ///< invalid = default grey
    QColor BorderLightColor;           ///< light side of a raised/lowered border; invalid = default
    TBorderStyle BorderStyle = TBorderStyle::Flat;
    int CellBorderWidth = 0;           ///< border of every cell, pixels
    QColor CellBorderColor;
    QColor CellBorderLightColor;
    TBorderStyle CellBorderStyle = TBorderStyle::Flat;
    int CellSpacing = 2;               ///< space between cells, pixels
    int BorderSpacing = 2;             ///< space between the outer border and the cells, pixels
    int CellPadding = 1;               ///< space inside each cell, pixels
    TLength Width;                     ///< table width
    TAlignment Alignment = TAlignment::Left;
    QColor Color;                      ///< table background; invalid = transparent
    TVAlign VAlign = TVAlign::Middle;  ///< default vertical alignment of cells
    friend bool operator==(const TTableProps&, const TTableProps&) = default;
};

struct TCellProps {
    int RowSpan = 1;                   ///< on the top-left cell of a merged range
    int ColSpan = 1;
    QColor Color;                      ///< background; invalid = transparent
    QColor BorderColor;                ///< invalid = the table's cell border colour
    TVAlign VAlign = TVAlign::Middle;
    TLength Width;
    int Height = 0;                    ///< minimal height, pixels; 0 = automatic
    std::uint8_t Sides = csAll;        ///< TCellSide bits: the sides whose border is drawn
    friend bool operator==(const TCellProps&, const TCellProps&) = default;
};

class TRichTable {
public:
    /// A table of `rows` x `columns` empty cells whose contents use `owner`'s style sheet.
    explicit TRichTable(const TRichDocument& owner, int rows = 1, int columns = 1);
    ~TRichTable();
    TRichTable(TRichTable&&) noexcept;
    TRichTable& operator=(TRichTable&&) noexcept;

    TTableProps Props;

    int rowCount() const { return static_cast<int>(m_cells.size()); }
    int columnCount() const { return m_columns; }
    /// Appends a row with as many cells as the table has columns.
    void addRow();
    /// Appends one cell to every row.
    void addColumn();

    /// The cell's properties and content; throws std::out_of_range outside the grid.
    TCellProps& props(int row, int column);
    const TCellProps& props(int row, int column) const;
    TRichDocument& content(int row, int column);
    const TRichDocument& content(int row, int column) const;

    /// Merges the cell with the following rows and columns (growing the grid as needed);
    /// the covered cells are emptied and left out of the document.
    void mergeCells(int row, int column, int rowSpan, int colSpan);
    /// True when the cell lies under another cell's merged range.
    bool isCovered(int row, int column) const;

private:
    struct Cell;
    Cell& at(int row, int column);
    const Cell& at(int row, int column) const;

    const TRichDocument* m_owner;
    int m_columns = 0;
    std::vector<std::vector<std::unique_ptr<Cell>>> m_cells;
};

} // namespace tess
