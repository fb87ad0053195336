#include "tablelayout.h"

#include "buildsink.h"
#include "richdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <optional>

namespace tess {

namespace {

/// Reads the tables' geometry from a laid-out text document, in walking order.
class TTableMeasure {
public:
    explicit TTableMeasure(QAbstractTextDocumentLayout& layout) : m_layout(layout) {}

    std::vector<TTableLayout> tables;

    void frame(QTextFrame::iterator it)
    {
        for (; !it.atEnd(); ++it) {
            QTextFrame* child = it.currentFrame();
            if (!child)
                continue;
            if (auto* table = qobject_cast<QTextTable*>(child))
                this->table(*table);
            else
                frame(child->begin());
        }
    }

private:
    /// The left edge of the cell's content: the position of its first block of its own.
    std::optional<qreal> contentLeft(const QTextTableCell& cell) const
    {
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
            if (it.currentBlock().isValid())
                return m_layout.blockBoundingRect(it.currentBlock()).left();
        return std::nullopt;
    }

    void table(QTextTable& table)
    {
        const int columns = table.columns();
        const QRectF box = m_layout.frameBoundingRect(&table);
        // Each column's content starts where the content of a cell beginning in it starts.
        std::vector<std::optional<qreal>> lefts(static_cast<std::size_t>(columns) + 1);
        for (int r = 0; r < table.rows(); ++r)
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                if (cell.row() == r && cell.column() == c && !lefts[static_cast<std::size_t>(c)])
                    lefts[static_cast<std::size_t>(c)] = contentLeft(cell);
            }
        // The space before the first column's content is the space a column gives its
        // content; a column past the last one would start that far beyond the right edge.
        const qreal lead = lefts[0] ? *lefts[0] - box.left() : 0;
        lefts[0] = box.left() + lead;
        lefts[static_cast<std::size_t>(columns)] = box.right() + lead;
        // Columns where no cell begins (all covered by merges) share the room evenly.
        for (std::size_t c = 1; c < lefts.size(); ++c) {
            if (lefts[c])
                continue;
            std::size_t next = c + 1;
            while (!lefts[next])
                ++next;
            const qreal from = *lefts[c - 1];
            const qreal step = (*lefts[next] - from) / static_cast<qreal>(next - c + 1);
            for (std::size_t k = c; k < next; ++k)
                lefts[k] = from + step * static_cast<qreal>(k - c + 1);
        }
        TTableLayout layout;
        layout.Width = std::max(1, qRound(box.width()));
        int previous = 0;
        for (int c = 0; c < columns; ++c) {
            const int right = c + 1 == columns ? layout.Width
                                               : qRound(*lefts[static_cast<std::size_t>(c) + 1] - lead - box.left());
            previous = std::max(right, previous + 1);
            layout.ColumnRights.push_back(previous);
        }
        layout.Width = std::max(layout.Width, previous);
        tables.push_back(std::move(layout));
        // Then the tables inside the cells, row by row, cell by cell, as walking goes.
        for (int r = 0; r < table.rows(); ++r)
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                if (cell.row() == r && cell.column() == c)
                    frame(cell.begin());
            }
    }

    QAbstractTextDocumentLayout& m_layout;
};

/// Passes on the tables of a walk and nothing else: a table's layout depends on the width
/// and its own content only, so the text between tables need not be laid out.
class TTablesOnly : public TRichSink {
public:
    explicit TTablesOnly(TRichSink& out) : m_out(out) {}

    void pageBreak() override { if (m_depth > 0) m_out.pageBreak(); }
    void paragraph(int paraStyle) override { if (m_depth > 0) m_out.paragraph(paraStyle); }
    void horizontalLine(int paraStyle, const QColor& color, int width) override
    {
        if (m_depth > 0)
            m_out.horizontalLine(paraStyle, color, width);
    }
    void listMarker(const TListMarker& marker) override { if (m_depth > 0) m_out.listMarker(marker); }
    void text(int textStyle, std::string_view text, std::string_view tag) override
    {
        if (m_depth > 0)
            m_out.text(textStyle, text, tag);
    }
    void picture(const TPicture& picture, const TPictureOptions& options) override
    {
        if (m_depth > 0)
            m_out.picture(picture, options);
    }
    void checkpoint(std::string_view name) override { if (m_depth > 0) m_out.checkpoint(name); }
    void beginTable(int rows, int columns, const TTableProps& props) override
    {
        ++m_depth;
        m_out.beginTable(rows, columns, props);
    }
    void beginCell(int row, int column, const TCellProps& props) override { m_out.beginCell(row, column, props); }
    void endCell(int row, int column) override { m_out.endCell(row, column); }
    void endTable() override
    {
        m_out.endTable();
        --m_depth;
    }

private:
    TRichSink& m_out;
    int m_depth = 0;
};

} // namespace

std::vector<TTableLayout> layOutTables(const TRichDocument& document, int textWidth)
{
    // The tables alone, one after another, in a document of their own.
    TRichDocument copy(document.styles());
    copy.setRightToLeft(document.rightToLeft());
    {
        TBuildSink build(copy);
        TTablesOnly tables(build);
        document.walk(tables);
        build.finish();
    }
    QTextDocument* text = copy.textDocument();
    text->setDocumentMargin(0);
    text->setTextWidth(std::max(textWidth, 1));
    TTableMeasure measure(*text->documentLayout());
    measure.frame(text->rootFrame()->begin());
    return std::move(measure.tables);
}

} // namespace tess
