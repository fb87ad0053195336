#include "richdocument_p.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <unordered_map>

namespace tess {

namespace {

Qt::Alignment qtAlignment(TAlignment a)
{
    switch (a) {
    case TAlignment::Center: return Qt::AlignHCenter;
    case TAlignment::Right: return Qt::AlignRight;
    case TAlignment::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

QTextCharFormat::VerticalAlignment qtVAlign(TVAlign v)
{
    switch (v) {
    case TVAlign::Top: return QTextCharFormat::AlignTop;
    case TVAlign::Bottom: return QTextCharFormat::AlignBottom;
    default: return QTextCharFormat::AlignMiddle;
    }
}

QTextLength qtLength(const TLength& l)
{
    switch (l.kind) {
    case TLength::Pixels: return QTextLength(QTextLength::FixedLength, l.value);
    case TLength::Percent: return QTextLength(QTextLength::PercentageLength, std::clamp(l.value, 0, 100));
    default: return QTextLength();
    }
}

bool isRule(const QTextBlockFormat& f) { return f.intProperty(rpItemKind) == int(TItemKind::HorizontalLine); }

} // namespace

QString pictureUrl(int id) { return QStringLiteral("tesspic:%1").arg(id); }

// ---- Impl --------------------------------------------------------------------------------

namespace {

/// The layout a document has while it is built: it lays out nothing.
class TNullLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace

TRichDocument::Impl::Impl(const std::shared_ptr<TStyleSheet>& styles)
    : reference(1, 1, QImage::Format_RGB32)
{
    // 96 pixels per inch is 3779.53 dots per metre; Qt rounds the resolution back to 96.
    reference.setDotsPerMeterX(3780);
    reference.setDotsPerMeterY(3780);
    doc.setUndoRedoEnabled(false);
    handler = new TObjectHandler(&doc, styles);
    // Whoever makes a layout for the document (an editor, for one) gets it configured.
    QObject::connect(&doc, &QTextDocument::documentLayoutChanged, handler, [this] {
        if (!swapping)
            configure(doc.documentLayout());
    });
    doc.setDocumentLayout(new TNullLayout(&doc));
}

bool TRichDocument::Impl::hasRealLayout()
{
    swapping = true;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    swapping = false;
    if (dynamic_cast<TNullLayout*>(layout))
        return false;
    configure(layout); // also a layout Qt made on its own
    return true;
}

void TRichDocument::Impl::configure(QAbstractTextDocumentLayout* layout)
{
    if (!layout || dynamic_cast<TNullLayout*>(layout))
        return;
    layout->setPaintDevice(&reference);
    handler->registerWith(layout);
}

void TRichDocument::Impl::ensureLayout()
{
    if (hasRealLayout())
        return;
    swapping = true;
    doc.setDocumentLayout(nullptr);
    swapping = false;
    configure(doc.documentLayout());
}

TBuildScope::TBuildScope(TRichDocument::Impl& impl)
    : m_impl(impl)
{
    if (m_impl.buildDepth++ > 0)
        return;
    m_impl.restoreLayout = m_impl.hasRealLayout();
    if (m_impl.restoreLayout) {
        m_impl.swapping = true;
        m_impl.doc.setDocumentLayout(new TNullLayout(&m_impl.doc));
        m_impl.swapping = false;
    }
}

TBuildScope::~TBuildScope()
{
    if (--m_impl.buildDepth > 0)
        return;
    if (m_impl.restoreLayout)
        m_impl.ensureLayout();
}

// ---- Construction, styles ----------------------------------------------------------------

TRichDocument::TRichDocument(TStyleSheet styles)
    : TRichDocument(std::make_shared<TStyleSheet>(std::move(styles)))
{
}

TRichDocument::TRichDocument(std::shared_ptr<TStyleSheet> styles)
    : m_styles(styles ? std::move(styles) : std::make_shared<TStyleSheet>(buildStyleSheet()))
    , d(std::make_unique<Impl>(m_styles))
{
    clear();
}

TRichDocument::~TRichDocument() = default;

QTextDocument* TRichDocument::textDocument() const
{
    d->ensureLayout();
    return &d->doc;
}

void TRichDocument::setStyles(TStyleSheet styles)
{
    *m_styles = std::move(styles);
    restyle();
}

void TRichDocument::setCharset(int charset)
{
    m_styles->setCharset(charset);
}

void TRichDocument::restyle()
{
    TBuildScope scope(*d);
    QTextDocument& doc = d->doc;
    const QTextCharFormat normal = textFormat(0);
    doc.setDefaultFont(normal.font());
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat old = block.blockFormat();
        QTextBlockFormat bf = paraFormat(old.intProperty(rpParaStyle));
        // Keep what belongs to the block rather than to its style.
        for (int p : {int(rpPhantom), int(rpPendingBreak), int(rpItemKind), int(rpRuleColor), int(rpRuleWidth),
                      int(QTextFormat::BlockTrailingHorizontalRulerWidth), int(QTextFormat::PageBreakPolicy)})
            if (old.hasProperty(p))
                bf.setProperty(p, old.property(p));
        QTextBlock::iterator first = block.begin();
        if (!first.atEnd() && first.fragment().charFormat().objectType() == kMarkerObject) {
            bf.setLeftMargin(old.leftMargin());
            bf.setTextIndent(old.textIndent());
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(bf);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.objectType() != QTextFormat::NoObject || !cf.hasProperty(rpTextStyle))
                continue;
            cursor.setPosition(f.position());
            cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(textFormat(cf.intProperty(rpTextStyle), tagOf(cf)));
        }
    }
}

QTextCharFormat TRichDocument::textFormat(int textStyle, std::string_view tag) const
{
    const TTextStyle& s = m_styles->textStyle(textStyle);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QString::fromStdString(s.FontName)});
    f.setFontPointSize(std::clamp(s.Size, 1, 1638));
    f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.Italic);
    f.setFontUnderline(s.Underline);
    f.setFontStrikeOut(s.StrikeOut);
    f.setFontOverline(s.Overline);
    f.setForeground(s.Color.isValid() ? s.Color : QColor(Qt::black));
    if (s.BackColor.isValid())
        f.setBackground(s.BackColor);
    f.setProperty(rpTextStyle, textStyle);
    if (!tag.empty()) {
        const QString t = QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size()));
        f.setProperty(rpTag, t);
        if (s.Jump) {
            f.setAnchor(true);
            f.setAnchorHref(t);
        }
    }
    return f;
}

QTextBlockFormat TRichDocument::paraFormat(int paraStyle) const
{
    const TParaStyle& s = m_styles->paraStyle(paraStyle);
    QTextBlockFormat f;
    f.setAlignment(qtAlignment(s.Alignment));
    f.setLeftMargin(s.LeftIndent);
    f.setRightMargin(s.RightIndent);
    f.setTextIndent(s.FirstIndent);
    f.setTopMargin(s.SpaceBefore);
    f.setBottomMargin(s.SpaceAfter);
    if (s.Background.isValid())
        f.setBackground(s.Background);
    f.setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LayoutDirectionAuto);
    f.setProperty(rpParaStyle, paraStyle);
    return f;
}

int TRichDocument::textStyleOf(const QTextFormat& format)
{
    return format.hasProperty(rpTextStyle) ? format.intProperty(rpTextStyle) : 0;
}

std::string TRichDocument::tagOf(const QTextFormat& format)
{
    if (format.hasProperty(rpTag))
        return format.stringProperty(rpTag).toStdString();
    // A hyperlink read from pasted HTML or RTF: its target is the tag.
    return format.stringProperty(QTextFormat::AnchorHref).toStdString();
}

// ---- Content -----------------------------------------------------------------------------

bool TRichDocument::isEmpty() const
{
    bool empty = true;
    forEachItem([&](const TRichItem&) { empty = false; });
    return empty;
}

void TRichDocument::clear()
{
    TBuildScope scope(*d);
    d->doc.clear();
    d->pictures.clear();
    d->doc.setDefaultFont(textFormat(0).font());
    d->doc.setDocumentMargin(4);
    QTextCursor cursor(&d->doc);
    cursor.setBlockFormat(paraFormat(0));
    cursor.setBlockCharFormat(textFormat(0));
    TDocumentBuilder::markPhantom(cursor);
}

void TRichDocument::addText(std::string_view text, int textStyle, int paraStyle, std::string_view tag)
{
    TBuildScope scope(*d);
    TDocumentBuilder b(*this);
    if (paraStyle >= 0)
        b.paragraph(paraStyle);
    b.text(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), textStyle,
           QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())));
}

void TRichDocument::addPicture(const TPicture& picture, const TPictureOptions& options, int paraStyle)
{
    TBuildScope scope(*d);
    if (picture.isNull())
        return;
    d->pictures.push_back(picture);
    const int id = static_cast<int>(d->pictures.size()) - 1;
    d->doc.addResource(QTextDocument::ImageResource, QUrl(pictureUrl(id)), picture.image());
    TDocumentBuilder b(*this);
    if (paraStyle >= 0)
        b.paragraph(paraStyle);
    b.picture(id, options);
}

void TRichDocument::insertPicture(QTextCursor& cursor, const TPicture& picture, const TPictureOptions& options)
{
    if (picture.isNull())
        return;
    d->pictures.push_back(picture);
    const int id = static_cast<int>(d->pictures.size()) - 1;
    d->doc.addResource(QTextDocument::ImageResource, QUrl(pictureUrl(id)), picture.image());
    TDocumentBuilder b(*this, cursor);
    b.picture(id, options);
}

void TRichDocument::addHorizontalLine(QColor color, int width, int paraStyle)
{
    TBuildScope scope(*d);
    TDocumentBuilder(*this).horizontalLine(paraStyle, color, width);
}

void TRichDocument::addCheckpoint(std::string_view name)
{
    TBuildScope scope(*d);
    TDocumentBuilder(*this).checkpoint(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TRichDocument::addPageBreak()
{
    TBuildScope scope(*d);
    TDocumentBuilder(*this).pageBreak();
}

void TRichDocument::startListItem(int paraStyle, int listStyle, int level, int startFrom)
{
    TBuildScope scope(*d);
    TDocumentBuilder b(*this);
    b.paragraph(std::max(paraStyle, 0));
    b.marker(listStyle, level, startFrom);
}

void TRichDocument::addTable(const TRichTable& table)
{
    TBuildScope scope(*d);
    TItemSink sink(*this, {});
    TRichItem start;
    start.Kind = TItemKind::TableStart;
    start.Rows = table.rowCount();
    start.Columns = table.columnCount();
    start.Table = table.Props;
    sink.put(start);
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c) {
            if (table.isCovered(r, c))
                continue;
            TRichItem cell;
            cell.Kind = TItemKind::CellStart;
            cell.Row = r;
            cell.Column = c;
            cell.Cell = table.props(r, c);
            sink.put(cell);
            table.content(r, c).forEachItem([&](const TRichItem& item) {
                TRichItem copy = item;
                copy.Depth += 1;
                sink.put(copy);
            });
            TRichItem end;
            end.Kind = TItemKind::CellEnd;
            end.Row = r;
            end.Column = c;
            sink.put(end);
        }
    TRichItem end;
    end.Kind = TItemKind::TableEnd;
    sink.put(end);
    sink.finish();
}

void TRichDocument::setBackground(QColor color) { m_background = color; }

void TRichDocument::setBackgroundPicture(const TPicture& picture) { m_backgroundPicture = picture; }

void TRichDocument::setRightToLeft(bool rightToLeft)
{
    TBuildScope scope(*d);
    m_rightToLeft = rightToLeft;
    QTextCursor cursor(&d->doc);
    for (QTextBlock block = d->doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat f;
        f.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LayoutDirectionAuto);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(f);
    }
}

const TPicture& TRichDocument::pictureById(int id) const
{
    static const TPicture none;
    if (id < 0 || id >= static_cast<int>(d->pictures.size()))
        return none;
    return d->pictures[static_cast<std::size_t>(id)];
}

void TRichDocument::renumberLists() { d->handler->invalidate(); }

// ---- Appending another document -----------------------------------------------------------

void TRichDocument::appendDocument(const TRichDocument& other)
{
    TBuildScope scope(*d);
    if (&other == this) {
        appendDocument(save());
        return;
    }
    // Styles are mapped when first used, so unused styles of the source add nothing.
    const TStyleSheet& from = other.styles();
    const int charset = m_styles->TextStyles.empty() ? kDefaultCharset : m_styles->TextStyles.front().Charset;
    std::vector<int> textMap(from.TextStyles.size(), -1), paraMap(from.ParaStyles.size(), -1),
        listMap(from.ListStyles.size(), -1);
    auto mapText = [&](int i) {
        if (i < 0 || i >= static_cast<int>(textMap.size()))
            return 0;
        int& mapped = textMap[static_cast<std::size_t>(i)];
        if (mapped >= 0)
            return mapped;
        const TTextStyle& s = from.TextStyles[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(m_styles->TextStyles.size()) && m_styles->TextStyles[static_cast<std::size_t>(i)].sameLook(s))
            return mapped = i;
        mapped = m_styles->findTextStyle(s);
        if (mapped < 0) {
            TTextStyle added = s;
            added.Charset = charset;
            m_styles->TextStyles.push_back(added);
            mapped = static_cast<int>(m_styles->TextStyles.size()) - 1;
        }
        return mapped;
    };
    auto mapPara = [&](int i) {
        if (i < 0 || i >= static_cast<int>(paraMap.size()))
            return 0;
        int& mapped = paraMap[static_cast<std::size_t>(i)];
        if (mapped < 0) {
            const TParaStyle& s = from.ParaStyles[static_cast<std::size_t>(i)];
            mapped = i < static_cast<int>(m_styles->ParaStyles.size()) && m_styles->ParaStyles[static_cast<std::size_t>(i)].sameLook(s)
                ? i : m_styles->findOrAddParaStyle(s);
        }
        return mapped;
    };
    auto mapList = [&](int i) {
        if (i < 0 || i >= static_cast<int>(listMap.size()))
            return 0;
        int& mapped = listMap[static_cast<std::size_t>(i)];
        if (mapped < 0)
            mapped = m_styles->findOrAddListStyle(from.ListStyles[static_cast<std::size_t>(i)]);
        return mapped;
    };
    TItemSink sink(*this, {mapText, mapPara, mapList});
    other.forEachItem([&](const TRichItem& item) { sink.put(item); });
    sink.finish();
}

void TRichDocument::appendDocument(const TStringList& lines)
{
    TRichDocument source(std::make_shared<TStyleSheet>(*m_styles));
    source.load(lines);
    appendDocument(source);
}

// ---- Walking --------------------------------------------------------------------------------

namespace {

bool isNumberedList(const TStyleSheet& styles, int list, int level)
{
    if (list < 0 || list >= static_cast<int>(styles.ListStyles.size()))
        return false;
    const auto& levels = styles.ListStyles[static_cast<std::size_t>(list)].Levels;
    if (levels.empty())
        return false;
    return levels[static_cast<std::size_t>(std::clamp(level, 0, int(levels.size()) - 1))].isNumbered();
}

/// A style reference that points into the sheet (0 for one that does not), so a saved
/// document always loads again.
int validIndex(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

/// The text style a run that came from outside the layer (pasted into an editor) looks like.
TTextStyle lookOfForeignRun(const TStyleSheet& styles, const QTextCharFormat& cf)
{
    TTextStyle look = styles.textStyle(0);
    const QStringList families = cf.fontFamilies().toStringList();
    if (!families.isEmpty())
        look.FontName = families.front().toStdString();
    if (cf.hasProperty(QTextFormat::FontPointSize))
        look.Size = std::max(1, qRound(cf.fontPointSize()));
    look.Bold = cf.fontWeight() >= QFont::DemiBold;
    look.Italic = cf.fontItalic();
    look.Underline = cf.fontUnderline();
    look.StrikeOut = cf.fontStrikeOut();
    look.Overline = cf.fontOverline();
    if (cf.foreground().style() != Qt::NoBrush)
        look.Color = cf.foreground().color();
    // A background nobody can see (pasted "transparent") is no background.
    const bool background = cf.background().style() != Qt::NoBrush && cf.background().color().alpha() > 0;
    look.BackColor = background ? cf.background().color() : QColor();
    look.Jump = cf.isAnchor() && !cf.anchorHref().isEmpty();
    look.Protection = rvpNone;
    return look;
}

/// The style of a foreign run as walking reports it: the first style with its look, else 0.
/// adoptPastedFormats() gives such runs styles of their own.
int styleOfForeignRun(const TStyleSheet& styles, const QTextCharFormat& cf)
{
    return std::max(styles.findTextStyle(lookOfForeignRun(styles, cf)), 0);
}

class TWalker {
public:
    TWalker(const TRichDocument& doc, TObjectHandler* handler, const std::function<void(const TRichItem&)>& visit)
        : m_doc(doc), m_handler(handler), m_visit(visit) {}

    template <typename Iterator>
    void walkFrame(Iterator it, int depth)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    walkTable(table, depth);
                else
                    walkFrame(child->begin(), depth);
            } else {
                walkBlock(it.currentBlock(), depth);
            }
        }
    }

private:
    /// The properties a cell format stores, parsed once per format of the document.
    const TCellProps& cellProps(const QTextTableCell& cell)
    {
        const int index = cell.tableCellFormatIndex();
        auto found = m_cellFormats.find(index);
        if (found == m_cellFormats.end()) {
            const QTextCharFormat cf = cell.format();
            TCellProps props;
            if (cf.hasProperty(rpCellProps))
                props = parseCellProps(cf.stringProperty(rpCellProps).toStdString());
            found = m_cellFormats.emplace(index, std::move(props)).first;
        }
        return found->second;
    }

    void walkTable(QTextTable* table, int depth)
    {
        TRichItem start;
        start.Kind = TItemKind::TableStart;
        start.Depth = depth;
        start.Rows = table->rows();
        start.Columns = table->columns();
        const QTextTableFormat tf = table->format();
        if (tf.hasProperty(rpTableProps)) {
            start.Table = parseTableProps(tf.stringProperty(rpTableProps).toStdString());
        } else {
            start.Table.BorderWidth = static_cast<int>(tf.border());
            start.Table.CellBorderWidth = static_cast<int>(tf.border());
            start.Table.CellSpacing = static_cast<int>(tf.cellSpacing());
            start.Table.CellPadding = static_cast<int>(tf.cellPadding());
        }
        m_visit(start);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                TRichItem item;
                item.Kind = TItemKind::CellStart;
                item.Depth = depth;
                item.Row = r;
                item.Column = c;
                item.Cell = cellProps(cell);
                item.Cell.RowSpan = cell.rowSpan();
                item.Cell.ColSpan = cell.columnSpan();
                m_visit(item);
                walkFrame(cell.begin(), depth + 1);
                item.Kind = TItemKind::CellEnd;
                m_visit(item);
            }
        TRichItem end;
        end.Kind = TItemKind::TableEnd;
        end.Depth = depth;
        m_visit(end);
    }

    /// What a block format says, read once per format of the document.
    struct BlockFormat {
        bool known = false;
        bool phantom = false, pendingBreak = false, pageBreak = false, rule = false;
        int paraStyle = 0;
        QColor ruleColor;
        int ruleWidth = 1;
    };

    const BlockFormat& blockFormat(const QTextBlock& block)
    {
        const auto index = static_cast<std::size_t>(std::max(block.blockFormatIndex(), 0));
        if (index >= m_blockFormats.size())
            m_blockFormats.resize(index + 1);
        BlockFormat& f = m_blockFormats[index];
        if (!f.known) {
            const QTextBlockFormat bf = block.blockFormat();
            f.known = true;
            f.phantom = bf.boolProperty(rpPhantom);
            f.pendingBreak = bf.boolProperty(rpPendingBreak);
            f.pageBreak = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
            f.paraStyle = validIndex(bf.hasProperty(rpParaStyle) ? bf.intProperty(rpParaStyle) : 0,
                                     m_doc.styles().ParaStyles.size());
            f.rule = isRule(bf);
            f.ruleColor = bf.colorProperty(rpRuleColor);
            f.ruleWidth = bf.hasProperty(rpRuleWidth) ? bf.intProperty(rpRuleWidth) : 1;
        }
        return f;
    }

    void walkBlock(const QTextBlock& block, int depth)
    {
        const BlockFormat& bf = blockFormat(block);
        TRichItem& item = m_block;
        item.Depth = depth;
        if (bf.phantom && block.length() <= 1) {
            if (bf.pendingBreak) {
                item.Kind = TItemKind::PageBreak;
                m_visit(item);
            }
            return;
        }
        if (bf.pageBreak) {
            item.Kind = TItemKind::PageBreak;
            m_visit(item);
        }
        item.ParaStyle = bf.paraStyle;
        if (bf.rule) {
            item.Kind = TItemKind::HorizontalLine;
            item.RuleColor = bf.ruleColor;
            item.RuleWidth = bf.ruleWidth;
            m_visit(item);
            if (block.length() <= 1)
                return;
        } else {
            item.Kind = TItemKind::Paragraph;
            m_visit(item);
        }
        // The block's text once; each run is a slice of it.
        const QString text = block.text();
        qsizetype offset = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int length = fragment.length();
            walkFragment(fragment, QStringView(text).mid(offset, length), depth);
            offset += length;
        }
    }

    /// What a run's character format says, read once per format of the document.
    struct RunFormat {
        bool known = false;
        bool object = false;
        int textStyle = 0;
        std::string tag;
    };

    const RunFormat& runFormat(const QTextFragment& fragment)
    {
        const auto index = static_cast<std::size_t>(std::max(fragment.charFormatIndex(), 0));
        if (index >= m_formats.size())
            m_formats.resize(index + 1);
        RunFormat& f = m_formats[index];
        if (!f.known) {
            const QTextCharFormat cf = fragment.charFormat();
            f.known = true;
            f.object = cf.objectType() != QTextFormat::NoObject;
            if (!f.object) {
                f.textStyle = cf.hasProperty(rpTextStyle)
                    ? validIndex(cf.intProperty(rpTextStyle), m_doc.styles().TextStyles.size())
                    : styleOfForeignRun(m_doc.styles(), cf);
                f.tag = TRichDocument::tagOf(cf);
            }
        }
        return f;
    }

    /// Sets m_run.Text to `text` as UTF-8, reusing the string's storage; false when nothing is left.
    bool setRunText(QStringView text)
    {
        const char16_t* units = text.utf16();
        const auto size = static_cast<std::size_t>(text.size());
        char16_t all = 0; // the bits of every unit: a plain loop the compiler vectorises
        for (std::size_t i = 0; i < size; ++i)
            all |= units[i];
        std::string& out = m_run.Text;
        if (all >= 0x80) {
            // Beyond ASCII: Qt's own conversion, after dropping object replacement characters,
            // which carry nothing without an object format.
            QString copy = text.toString();
            copy.remove(QChar::ObjectReplacementCharacter);
            if (copy.isEmpty())
                return false;
            out = copy.toStdString();
            return true;
        }
        out.resize(size);
        char* dst = out.data();
        for (std::size_t i = 0; i < size; ++i)
            dst[i] = static_cast<char>(units[i]);
        return true;
    }

    void walkFragment(const QTextFragment& fragment, QStringView text, int depth)
    {
        const RunFormat& format = runFormat(fragment);
        if (!format.object) {
            if (!setRunText(text))
                return;
            // One item reused for every run: building a fresh one per run costs more than the run.
            m_run.Depth = depth;
            m_run.TextStyle = format.textStyle;
            m_run.Tag = format.tag;
            m_visit(m_run);
            return;
        }
        const QTextCharFormat cf = fragment.charFormat();
        for (int i = 0; i < fragment.length(); ++i) {
            TRichItem item;
            item.Depth = depth;
            if (cf.objectType() == QTextFormat::ImageObject) {
                const int id = cf.hasProperty(rpPictureId) ? cf.intProperty(rpPictureId) : -1;
                const TPicture& picture = m_doc.pictureById(id);
                if (picture.isNull())
                    continue;
                item.Kind = TItemKind::Picture;
                item.Picture = &picture;
                item.Tag = TRichDocument::tagOf(cf);
                item.PictureOptions.Tag = item.Tag;
                item.PictureOptions.Name = cf.stringProperty(rpPictureName).toStdString();
                item.PictureOptions.Width = cf.intProperty(rpPictureWidth);
                item.PictureOptions.Height = cf.intProperty(rpPictureHeight);
                item.PictureOptions.Spacing = cf.intProperty(rpSpacing);
            } else if (cf.objectType() == kMarkerObject) {
                if (cf.intProperty(rpListStyle) < 0
                    || cf.intProperty(rpListStyle) >= static_cast<int>(m_doc.styles().ListStyles.size()))
                    continue; // its list style is gone: the paragraph stays, unmarked
                item.Kind = TItemKind::ListMarker;
                item.ListStyle = cf.intProperty(rpListStyle);
                item.ListLevel = cf.intProperty(rpListLevel);
                item.ListStart = cf.intProperty(rpListStart);
                item.Text = m_handler->markerText(fragment.position() + i).toStdString();
                item.ListNumber = m_handler->markerNumber(fragment.position() + i);
                item.ListNumbered = isNumberedList(m_doc.styles(), item.ListStyle, item.ListLevel);
            } else if (cf.objectType() == kCheckpointObject) {
                item.Kind = TItemKind::Checkpoint;
                item.Text = cf.stringProperty(rpCheckpoint).toStdString();
            } else {
                continue;
            }
            m_visit(item);
        }
    }

    TRichItem m_run{TItemKind::Text};
    TRichItem m_block;
    std::vector<RunFormat> m_formats; ///< by character format index
    std::vector<BlockFormat> m_blockFormats; ///< by block format index
    std::unordered_map<int, TCellProps> m_cellFormats; ///< by table cell format index
    const TRichDocument& m_doc;
    TObjectHandler* m_handler;
    const std::function<void(const TRichItem&)>& m_visit;
};

} // namespace

void TRichDocument::forEachItem(const std::function<void(const TRichItem&)>& visit) const
{
    TWalker walker(*this, d->handler, visit);
    walker.walkFrame(d->doc.rootFrame()->begin(), 0);
}

int TRichDocument::adoptPastedFormats()
{
    const std::size_t before = m_styles->TextStyles.size();
    QTextCursor cursor(&d->doc);
    for (QTextBlock block = d->doc.begin(); block.isValid(); block = block.next()) {
        std::vector<std::pair<int, int>> foreign; // position and length of runs without a style
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.objectType() == QTextFormat::NoObject && !cf.hasProperty(rpTextStyle))
                foreign.emplace_back(f.position(), f.length());
        }
        for (const auto& [position, length] : foreign) {
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            const QTextCharFormat cf = cursor.charFormat();
            TTextStyle look = lookOfForeignRun(*m_styles, cf);
            int style = m_styles->findTextStyle(look);
            if (style < 0) {
                look.Name = look.Jump ? "Link" : "Pasted text";
                m_styles->TextStyles.push_back(look);
                style = static_cast<int>(m_styles->TextStyles.size()) - 1;
            }
            // Only the layer's own properties are added: the run keeps the look it came with.
            QTextCharFormat mark;
            mark.setProperty(rpTextStyle, style);
            const std::string tag = tagOf(cf);
            if (!tag.empty())
                mark.setProperty(rpTag, QString::fromStdString(tag));
            cursor.mergeCharFormat(mark);
        }
    }
    return static_cast<int>(m_styles->TextStyles.size() - before);
}

std::vector<TRichItem> TRichDocument::pictures() const
{
    std::vector<TRichItem> found;
    forEachItem([&](const TRichItem& item) {
        if (item.Kind == TItemKind::Picture)
            found.push_back(item);
    });
    return found;
}

// ---- Editing helpers ---------------------------------------------------------------------

void TRichDocument::insertText(QTextCursor& cursor, std::string_view text, int textStyle, std::string_view tag) const
{
    cursor.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), textFormat(textStyle, tag));
}

namespace {

/// Calls `apply` with the range of every text fragment inside the selection.
void forEachSelectedFragment(QTextCursor& cursor, const std::function<void(int, int, const QTextCharFormat&)>& apply)
{
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument* doc = cursor.document();
    struct Range { int from, to; QTextCharFormat format; };
    std::vector<Range> ranges;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int from = std::max(start, f.position());
            const int to = std::min(end, f.position() + f.length());
            if (from < to)
                ranges.push_back({from, to, f.charFormat()});
        }
    for (const Range& r : ranges)
        apply(r.from, r.to, r.format);
}

} // namespace

void TRichDocument::applyTextStyle(QTextCursor& cursor, int textStyle) const
{
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QTextCursor c(cursor.document());
    forEachSelectedFragment(cursor, [&](int from, int to, const QTextCharFormat& f) {
        if (f.objectType() != QTextFormat::NoObject)
            return;
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.setCharFormat(textFormat(textStyle, tagOf(f)));
    });
}

int TRichDocument::applyLook(QTextCursor& cursor, const std::function<void(TTextStyle&)>& change)
{
    int last = textStyleOf(cursor.charFormat());
    QTextCursor c(cursor.document());
    forEachSelectedFragment(cursor, [&](int from, int to, const QTextCharFormat& f) {
        if (f.objectType() != QTextFormat::NoObject)
            return;
        TTextStyle look = m_styles->textStyle(textStyleOf(f));
        change(look);
        last = m_styles->findOrAddTextStyle(look);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.setCharFormat(textFormat(last, tagOf(f)));
    });
    return last;
}

void TRichDocument::setTag(QTextCursor& cursor, std::string_view tag) const
{
    QTextCursor c(cursor.document());
    forEachSelectedFragment(cursor, [&](int from, int to, const QTextCharFormat& f) {
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        if (f.objectType() == QTextFormat::NoObject) {
            c.setCharFormat(textFormat(textStyleOf(f), tag));
        } else if (f.objectType() == QTextFormat::ImageObject) {
            QTextCharFormat g = f;
            const QString t = QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size()));
            g.setProperty(rpTag, t);
            g.setAnchor(!t.isEmpty());
            g.setAnchorHref(t);
            c.setCharFormat(g);
        }
    });
}

void TRichDocument::applyParaStyle(QTextCursor& cursor, int paraStyle) const
{
    QTextDocument* doc = cursor.document();
    QTextCursor c(doc);
    const int end = cursor.selectionEnd();
    for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid() && block.position() <= end;
         block = block.next()) {
        QTextBlockFormat old = block.blockFormat();
        QTextBlockFormat bf = paraFormat(paraStyle);
        for (int p : {int(rpItemKind), int(rpRuleColor), int(rpRuleWidth), int(QTextFormat::BlockTrailingHorizontalRulerWidth),
                      int(QTextFormat::PageBreakPolicy)})
            if (old.hasProperty(p))
                bf.setProperty(p, old.property(p));
        c.setPosition(block.position());
        c.setBlockFormat(bf);
    }
}

bool TRichDocument::selectItem(QTextCursor& cursor)
{
    const int pos = cursor.position();
    const QTextBlock block = cursor.document()->findBlock(pos);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (pos < f.position() || pos > f.position() + f.length())
            continue;
        // At a boundary between two fragments prefer the one that starts here... unless the
        // cursor is at the very end of the block.
        if (pos == f.position() + f.length()) {
            QTextBlock::iterator next = it;
            ++next;
            if (!next.atEnd())
                continue;
        }
        const QTextCharFormat cf = f.charFormat();
        int from = f.position();
        int to = f.position() + f.length();
        if (cf.objectType() != QTextFormat::NoObject) {
            from = std::min(pos, to - 1);
            to = from + 1;
        }
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        return true;
    }
    return false;
}

// ---- Builder ------------------------------------------------------------------------------

TDocumentBuilder::TDocumentBuilder(TRichDocument& document)
    : m_doc(document)
    , m_cursor(&document.d->doc)
{
    m_cursor.movePosition(QTextCursor::End);
}

TDocumentBuilder::TDocumentBuilder(TRichDocument& document, const QTextCursor& cursor)
    : m_doc(document)
    , m_cursor(cursor)
{
}

void TDocumentBuilder::markPhantom(QTextCursor& cursor, bool pendingBreak)
{
    QTextBlockFormat f = cursor.blockFormat();
    f.setProperty(rpPhantom, true);
    if (pendingBreak)
        f.setProperty(rpPendingBreak, true);
    cursor.setBlockFormat(f);
}

bool TDocumentBuilder::atPhantom() const
{
    return block().blockFormat().boolProperty(rpPhantom);
}

void TDocumentBuilder::paragraph(int paraStyle)
{
    QTextBlockFormat bf = m_doc.paraFormat(paraStyle);
    if (atPhantom()) {
        if (block().blockFormat().boolProperty(rpPendingBreak))
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // The block's character format stays: in a table cell it is the cell's own format.
        m_cursor.setBlockFormat(bf);
    } else {
        m_cursor.insertBlock(bf, m_doc.textFormat(0));
    }
}

void TDocumentBuilder::ensureParagraph()
{
    if (atPhantom() || isRule(block().blockFormat()))
        paragraph(0);
}

void TDocumentBuilder::text(const QString& text, int textStyle, const QString& tag)
{
    ensureParagraph();
    const QTextCharFormat f = m_doc.textFormat(textStyle, tag.toStdString());
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.remove(QChar::ObjectReplacementCharacter);
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QStringList pieces = t.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            QTextBlockFormat bf = block().blockFormat();
            bf.clearProperty(QTextFormat::PageBreakPolicy);
            m_cursor.insertBlock(bf, m_doc.textFormat(0));
        }
        if (!pieces[i].isEmpty())
            m_cursor.insertText(pieces[i], f);
    }
}

void TDocumentBuilder::picture(int pictureId, const TPictureOptions& options)
{
    ensureParagraph();
    const TPicture& picture = m_doc.pictureById(pictureId);
    QTextImageFormat f;
    f.setName(pictureUrl(pictureId));
    // Always an explicit size: Qt would otherwise scale by the screen's resolution.
    f.setWidth(options.Width > 0 ? options.Width : picture.width());
    f.setHeight(options.Height > 0 ? options.Height : picture.height());
    f.setProperty(rpPictureId, pictureId);
    if (!options.Name.empty())
        f.setProperty(rpPictureName, QString::fromStdString(options.Name));
    if (options.Width > 0)
        f.setProperty(rpPictureWidth, options.Width);
    if (options.Height > 0)
        f.setProperty(rpPictureHeight, options.Height);
    if (options.Spacing > 0)
        f.setProperty(rpSpacing, options.Spacing);
    if (!options.Tag.empty()) {
        const QString tag = QString::fromStdString(options.Tag);
        f.setProperty(rpTag, tag);
        f.setAnchor(true);
        f.setAnchorHref(tag);
    }
    m_cursor.insertImage(f);
}

void TDocumentBuilder::checkpoint(const QString& name)
{
    ensureParagraph();
    QTextCharFormat f = m_doc.textFormat(0);
    f.setObjectType(kCheckpointObject);
    f.setProperty(rpCheckpoint, name);
    f.setAnchor(true);
    f.setAnchorNames(QStringList{name});
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

void TDocumentBuilder::marker(int listStyle, int level, int start)
{
    ensureParagraph();
    const TStyleSheet& styles = m_doc.styles();
    QTextCharFormat f = m_doc.textFormat(0);
    f.setObjectType(kMarkerObject);
    f.setProperty(rpListStyle, listStyle);
    f.setProperty(rpListLevel, std::max(level, 0));
    if (start > 0)
        f.setProperty(rpListStart, start);
    QTextCursor c = m_cursor;
    c.setPosition(block().position());
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
    if (listStyle >= 0 && listStyle < static_cast<int>(styles.ListStyles.size())) {
        const auto& levels = styles.ListStyles[static_cast<std::size_t>(listStyle)].Levels;
        if (!levels.empty()) {
            const TListLevel& lv = levels[static_cast<std::size_t>(std::clamp(level, 0, int(levels.size()) - 1))];
            QTextBlockFormat bf = block().blockFormat();
            bf.setLeftMargin(lv.LeftIndent);
            bf.setTextIndent(lv.MarkerIndent - lv.LeftIndent);
            c.setBlockFormat(bf);
        }
    }
    m_cursor.movePosition(QTextCursor::EndOfBlock);
    m_doc.d->handler->invalidate();
}

void TDocumentBuilder::horizontalLine(int paraStyle, const QColor& color, int width)
{
    paragraph(paraStyle);
    QTextBlockFormat bf = block().blockFormat();
    bf.setProperty(rpItemKind, int(TItemKind::HorizontalLine));
    bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    if (color.isValid())
        bf.setProperty(rpRuleColor, color);
    if (width != 1)
        bf.setProperty(rpRuleWidth, width);
    m_cursor.setBlockFormat(bf);
}

void TDocumentBuilder::pageBreak()
{
    if (!atPhantom()) {
        m_cursor.insertBlock(m_doc.paraFormat(0), m_doc.textFormat(0));
    }
    markPhantom(m_cursor, true);
}

QTextTable* TDocumentBuilder::beginTable(int rows, int columns, const TTableProps& p)
{
    if (atPhantom() && block().blockFormat().boolProperty(rpPendingBreak))
        paragraph(0); // keep the page break: it belongs to an (empty) paragraph before the table
    QTextTableFormat tf;
    const int border = std::max(p.BorderWidth, p.CellBorderWidth);
    tf.setBorder(border);
    tf.setBorderStyle(border > 0 ? (p.BorderStyle == TBorderStyle::Flat ? QTextFrameFormat::BorderStyle_Solid
                                    : p.BorderStyle == TBorderStyle::Raised ? QTextFrameFormat::BorderStyle_Outset
                                                                              : QTextFrameFormat::BorderStyle_Inset)
                                 : QTextFrameFormat::BorderStyle_None);
    tf.setBorderBrush(p.BorderColor.isValid() ? p.BorderColor : QColor(128, 128, 128));
    tf.setCellSpacing(std::max(0, p.CellSpacing));
    tf.setCellPadding(std::max(0, p.CellPadding));
    tf.setMargin(0);
    tf.setPadding(std::max(0, p.BorderSpacing - p.CellSpacing));
    tf.setAlignment(qtAlignment(p.Alignment));
    if (p.Width.kind != TLength::Auto)
        tf.setWidth(qtLength(p.Width));
    if (p.Color.isValid())
        tf.setBackground(p.Color);
    tf.setProperty(rpTableProps, QString::fromStdString(tablePropsToString(p)));
    QTextTable* table = m_cursor.insertTable(std::max(rows, 1), std::max(columns, 1), tf);
    // The block after the table exists only because the engine needs one.
    QTextCursor after(table->document());
    after.setPosition(table->lastPosition() + 1);
    after.setBlockFormat(m_doc.paraFormat(0));
    markPhantom(after);
    return table;
}

TDocumentBuilder TDocumentBuilder::cellBuilder(QTextTable* table, int row, int column, const TCellProps& props)
{
    if (props.RowSpan > 1 || props.ColSpan > 1)
        table->mergeCells(row, column, props.RowSpan, props.ColSpan);
    QTextTableCell cell = table->cellAt(row, column);
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    if (props.Color.isValid())
        cf.setBackground(props.Color);
    cf.setVerticalAlignment(qtVAlign(props.VAlign));
    cf.setProperty(rpCellProps, QString::fromStdString(cellPropsToString(props)));
    cell.setFormat(cf);
    QTextCursor c = cell.firstCursorPosition();
    c.setBlockFormat(m_doc.paraFormat(0));
    markPhantom(c);
    return TDocumentBuilder(m_doc, c);
}

void TDocumentBuilder::afterTable(QTextTable* table)
{
    // Column widths come from the first cell of each column that states one.
    QList<QTextLength> widths;
    bool any = false;
    for (int c = 0; c < table->columns(); ++c) {
        QTextLength width;
        for (int r = 0; r < table->rows(); ++r) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.columnSpan() != 1)
                continue;
            const QTextCharFormat cf = cell.format();
            if (!cf.hasProperty(rpCellProps))
                continue;
            const TCellProps props = parseCellProps(cf.stringProperty(rpCellProps).toStdString());
            if (props.Width.kind != TLength::Auto) {
                width = qtLength(props.Width);
                any = true;
                break;
            }
        }
        widths.push_back(width);
    }
    if (any) {
        QTextTableFormat tf = table->format();
        tf.setColumnWidthConstraints(widths);
        table->setFormat(tf);
    }
    m_cursor = QTextCursor(table->document());
    m_cursor.setPosition(table->lastPosition() + 1);
}

// ---- Sink ---------------------------------------------------------------------------------

struct TItemSink::Frame {
    TDocumentBuilder builder;
    QTextTable* table = nullptr;   ///< set on a table frame
    bool cell = false;
};

TItemSink::TItemSink(TRichDocument& target, StyleMap map)
    : m_target(target)
    , m_map(std::move(map))
{
    m_stack.push_back(Frame{TDocumentBuilder(target), nullptr, false});
}

TItemSink::~TItemSink() = default;

int TItemSink::depth() const { return static_cast<int>(m_stack.size()); }

void TItemSink::put(const TRichItem& item)
{
    TDocumentBuilder& b = m_stack.back().builder;
    const bool inTable = m_stack.back().table != nullptr;
    if (inTable && item.Kind != TItemKind::CellStart && item.Kind != TItemKind::TableEnd)
        throw TRichTextError("table content outside a cell");
    switch (item.Kind) {
    case TItemKind::Paragraph:
        b.paragraph(m_map.para(item.ParaStyle));
        break;
    case TItemKind::Text:
        b.text(QString::fromStdString(item.Text), m_map.text(item.TextStyle), QString::fromStdString(item.Tag));
        break;
    case TItemKind::Picture: {
        if (!item.Picture || item.Picture->isNull())
            break;
        auto& store = m_target.d->pictures;
        store.push_back(*item.Picture);
        const int id = static_cast<int>(store.size()) - 1;
        m_target.d->doc.addResource(QTextDocument::ImageResource, QUrl(pictureUrl(id)), item.Picture->image());
        b.picture(id, item.PictureOptions);
        break;
    }
    case TItemKind::Checkpoint:
        b.checkpoint(QString::fromStdString(item.Text));
        break;
    case TItemKind::ListMarker:
        b.marker(m_map.list(item.ListStyle), item.ListLevel, item.ListStart);
        break;
    case TItemKind::HorizontalLine:
        b.horizontalLine(m_map.para(item.ParaStyle), item.RuleColor, item.RuleWidth);
        break;
    case TItemKind::PageBreak:
        b.pageBreak();
        break;
    case TItemKind::TableStart: {
        if (item.Rows < 1 || item.Columns < 1)
            throw TRichTextError("table without rows or columns");
        QTextTable* table = b.beginTable(item.Rows, item.Columns, item.Table);
        m_stack.push_back(Frame{b, table, false});
        break;
    }
    case TItemKind::CellStart: {
        QTextTable* table = m_stack.back().table;
        if (!table)
            throw TRichTextError("table cell outside a table");
        if (item.Row < 0 || item.Row >= table->rows() || item.Column < 0 || item.Column >= table->columns())
            throw TRichTextError("table cell " + std::to_string(item.Row) + "," + std::to_string(item.Column)
                                 + " outside the table");
        const QTextTableCell cell = table->cellAt(item.Row, item.Column);
        if (cell.row() != item.Row || cell.column() != item.Column)
            throw TRichTextError("table cell " + std::to_string(item.Row) + "," + std::to_string(item.Column)
                                 + " lies under a merged cell");
        TCellProps props = item.Cell;
        props.RowSpan = std::clamp(props.RowSpan, 1, table->rows() - item.Row);
        props.ColSpan = std::clamp(props.ColSpan, 1, table->columns() - item.Column);
        m_stack.push_back(Frame{b.cellBuilder(table, item.Row, item.Column, props), nullptr, true});
        break;
    }
    case TItemKind::CellEnd:
        if (!m_stack.back().cell)
            throw TRichTextError("end of a cell that was not started");
        m_stack.pop_back();
        break;
    case TItemKind::TableEnd: {
        if (m_stack.back().cell)
            m_stack.pop_back(); // the cell ends with its table
        QTextTable* table = m_stack.back().table;
        if (!table)
            throw TRichTextError("end of a table that was not started");
        m_stack.pop_back();
        m_stack.back().builder.afterTable(table);
        break;
    }
    }
}

void TItemSink::finish()
{
    if (m_stack.size() != 1)
        throw TRichTextError("a table is not closed");
}

} // namespace tess
