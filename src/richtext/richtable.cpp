#include "richtable.h"

#include "richdocument.h"

#include <stdexcept>

namespace tess {

struct TRichTable::Cell {
    TCellProps props;
    bool covered = false;
    std::unique_ptr<TRichDocument> content;
};

TRichTable::TRichTable(const TRichDocument& owner, int rows, int columns)
    : m_owner(&owner)
{
    for (int c = 0; c < std::max(columns, 1); ++c)
        addColumn();
    for (int r = 1; r < std::max(rows, 1); ++r)
        addRow();
}

TRichTable::~TRichTable() = default;
TRichTable::TRichTable(TRichTable&&) noexcept = default;
TRichTable& TRichTable::operator=(TRichTable&&) noexcept = default;

void TRichTable::addRow()
{
    std::vector<std::unique_ptr<Cell>> row;
    for (int c = 0; c < m_columns; ++c)
        row.push_back(std::make_unique<Cell>());
    m_cells.push_back(std::move(row));
}

void TRichTable::addColumn()
{
    if (m_cells.empty())
        m_cells.emplace_back();
    for (auto& row : m_cells)
        row.push_back(std::make_unique<Cell>());
    ++m_columns;
}

TRichTable::Cell& TRichTable::at(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        throw std::out_of_range("table cell " + std::to_string(row) + "," + std::to_string(column)
                                + " outside the table");
    return *m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const TRichTable::Cell& TRichTable::at(int row, int column) const
{
    return const_cast<TRichTable*>(this)->at(row, column);
}

TCellProps& TRichTable::props(int row, int column) { return at(row, column).props; }
const TCellProps& TRichTable::props(int row, int column) const { return at(row, column).props; }

TRichDocument& TRichTable::content(int row, int column)
{
    Cell& cell = at(row, column);
    if (!cell.content)
        cell.content = std::make_unique<TRichDocument>(m_owner->sharedStyles());
    return *cell.content;
}

const TRichDocument& TRichTable::content(int row, int column) const
{
    return const_cast<TRichTable*>(this)->content(row, column);
}

void TRichTable::mergeCells(int row, int column, int rowSpan, int colSpan)
{
    rowSpan = std::max(rowSpan, 1);
    colSpan = std::max(colSpan, 1);
    while (rowCount() < row + rowSpan)
        addRow();
    while (m_columns < column + colSpan)
        addColumn();
    Cell& top = at(row, column);
    top.props.RowSpan = rowSpan;
    top.props.ColSpan = colSpan;
    for (int r = row; r < row + rowSpan; ++r)
        for (int c = column; c < column + colSpan; ++c)
            if (r != row || c != column) {
                Cell& cell = at(r, c);
                cell.covered = true;
                cell.content.reset();
                cell.props = TCellProps{};
            }
}

bool TRichTable::isCovered(int row, int column) const { return at(row, column).covered; }

} // namespace tess
