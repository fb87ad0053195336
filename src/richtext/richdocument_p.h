#pragma once
// Internals of TRichDocument shared by its source files: the private data, the builder that
// appends items at a cursor, the sink that replays an item stream into a document, and the
// text form of table and cell properties.

#include "objecthandler.h"
#include "richdocument.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <vector>

class QTextTable;

namespace tess {

struct TRichDocument::Impl {
    explicit Impl(const std::shared_ptr<TStyleSheet>& styles);
    QImage reference;                 ///< fixed 96-ppi layout device
    QTextDocument doc;
    TObjectHandler* handler;          ///< owned by doc
    std::vector<TPicture> pictures;   ///< picture store; rpPictureId indexes it
    int buildDepth = 0;               ///< nesting of TBuildScope
    bool restoreLayout = false;       ///< a real layout was in use when building began
    bool swapping = false;

    /// Gives the document a real layout (fixed device, object handlers) if it has none.
    void ensureLayout();
    bool hasRealLayout();
    void configure(QAbstractTextDocumentLayout* layout);
};

/// While a document is being built its layout is replaced by one that does nothing: Qt would
/// otherwise lay the document out again after every insertion. A real layout in use before
/// comes back (laid out afresh) when the outermost scope ends; otherwise one is made when
/// somebody asks for the text document.
class TBuildScope {
public:
    explicit TBuildScope(TRichDocument::Impl& impl);
    ~TBuildScope();
    TBuildScope(const TBuildScope&) = delete;
    TBuildScope& operator=(const TBuildScope&) = delete;

private:
    TRichDocument::Impl& m_impl;
};

/// Appends items at the end of one frame (the document or a table cell) of a document.
class TDocumentBuilder {
public:
    explicit TDocumentBuilder(TRichDocument& document);
    TDocumentBuilder(TRichDocument& document, const QTextCursor& cursor);

    void paragraph(int paraStyle);
    void text(const QString& text, int textStyle, const QString& tag);
    void picture(int pictureId, const TPictureOptions& options);
    void checkpoint(const QString& name);
    void marker(int listStyle, int level, int start);
    void horizontalLine(int paraStyle, const QColor& color, int width);
    void pageBreak();
    /// Inserts an empty table; fill its cells with cellBuilder(), then call afterTable().
    QTextTable* beginTable(int rows, int columns, const TTableProps& props);
    TDocumentBuilder cellBuilder(QTextTable* table, int row, int column, const TCellProps& props);
    void afterTable(QTextTable* table);

    static void markPhantom(QTextCursor& cursor, bool pendingBreak = false);

private:
    QTextBlock block() const { return m_cursor.block(); }
    bool atPhantom() const;
    void ensureParagraph();

    TRichDocument& m_doc;
    QTextCursor m_cursor;
};

/// Replays an item stream (from forEachItem() or a parser) into a document, mapping styles.
class TItemSink {
public:
    struct StyleMap {
        std::function<int(int)> text = [](int i) { return i; };
        std::function<int(int)> para = [](int i) { return i; };
        std::function<int(int)> list = [](int i) { return i; };
    };
    TItemSink(TRichDocument& target, StyleMap map);
    ~TItemSink();
    void put(const TRichItem& item);
    /// Checks that every table was closed; throws TRichTextError otherwise.
    void finish();
    int depth() const;

private:
    struct Frame;
    TRichDocument& m_target;
    StyleMap m_map;
    std::vector<Frame> m_stack;
};

std::string tablePropsToString(const TTableProps& props);
std::string cellPropsToString(const TCellProps& props);

} // namespace tess

namespace tess {
TTableProps parseTableProps(const std::string& text);
TCellProps parseCellProps(const std::string& text);
/// Picture store URL of a picture id.
QString pictureUrl(int id);
} // namespace tess
