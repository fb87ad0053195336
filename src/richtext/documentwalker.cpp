// Walking a document: the typed calls of TRichSink for every item, in document order.
// Walking changes nothing (runs pasted from outside the layer are reported in the first style
// with their look; adoptPastedFormats() is the step that adds styles for them).
#include "richdocument_p.h"

#include <QTextFrame>
#include <QTextTable>

#include <unordered_map>

namespace tess {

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

class TWalker {
public:
    TWalker(const TRichDocument& doc, TObjectHandler* handler, TRichSink& sink)
        : m_doc(doc), m_handler(handler), m_sink(sink) {}

    template <typename Iterator>
    void walkFrame(Iterator it)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    walkTable(table);
                else
                    walkFrame(child->begin());
            } else {
                walkBlock(it.currentBlock());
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

    void walkTable(QTextTable* table)
    {
        TTableProps props;
        const QTextTableFormat tf = table->format();
        if (tf.hasProperty(rpTableProps)) {
            props = parseTableProps(tf.stringProperty(rpTableProps).toStdString());
        } else {
            props.BorderWidth = static_cast<int>(tf.border());
            props.CellBorderWidth = static_cast<int>(tf.border());
            props.CellSpacing = static_cast<int>(tf.cellSpacing());
            props.CellPadding = static_cast<int>(tf.cellPadding());
        }
        m_sink.beginTable(table->rows(), table->columns(), props);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                TCellProps cellProps = this->cellProps(cell);
                cellProps.RowSpan = cell.rowSpan();
                cellProps.ColSpan = cell.columnSpan();
                m_sink.beginCell(r, c, cellProps);
                walkFrame(cell.begin());
                m_sink.endCell(r, c);
            }
        m_sink.endTable();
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

    void walkBlock(const QTextBlock& block)
    {
        const BlockFormat& bf = blockFormat(block);
        if (bf.phantom && block.length() <= 1) {
            if (bf.pendingBreak)
                m_sink.pageBreak();
            return;
        }
        if (bf.pageBreak)
            m_sink.pageBreak();
        if (bf.rule) {
            m_sink.horizontalLine(bf.paraStyle, bf.ruleColor, bf.ruleWidth);
            if (block.length() <= 1)
                return;
        } else {
            m_sink.paragraph(bf.paraStyle);
        }
        // The block's text once; each run is a slice of it.
        const QString text = block.text();
        qsizetype offset = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int length = fragment.length();
            walkFragment(fragment, QStringView(text).mid(offset, length));
            offset += length;
        }
        flushRun();
    }

    /// Passes the run gathered so far to the sink. Neighbouring fragments can differ in
    /// properties that no style records while they share a style and a tag; they are one run,
    /// as they are once the document has been saved and loaded again.
    void flushRun()
    {
        if (!m_hasRun)
            return;
        m_hasRun = false;
        m_sink.text(m_runStyle, m_runText, m_runTag);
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

    /// Sets m_text to `text` as UTF-8, reusing the string's storage; false when nothing is left.
    bool setRunText(QStringView text)
    {
        const char16_t* units = text.utf16();
        const auto size = static_cast<std::size_t>(text.size());
        char16_t all = 0; // the bits of every unit: a plain loop the compiler vectorises
        for (std::size_t i = 0; i < size; ++i)
            all |= units[i];
        std::string& out = m_text;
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

    void walkFragment(const QTextFragment& fragment, QStringView text)
    {
        const RunFormat& format = runFormat(fragment);
        if (!format.object) {
            if (!setRunText(text))
                return;
            if (m_hasRun && m_runStyle == format.textStyle && m_runTag == format.tag) {
                m_runText += m_text;
                return;
            }
            flushRun();
            m_hasRun = true;
            m_runStyle = format.textStyle;
            m_runTag = format.tag;
            m_runText.swap(m_text);
            return;
        }
        flushRun();
        const QTextCharFormat cf = fragment.charFormat();
        for (int i = 0; i < fragment.length(); ++i) {
            if (cf.objectType() == QTextFormat::ImageObject) {
                const int id = cf.hasProperty(rpPictureId) ? cf.intProperty(rpPictureId) : -1;
                const TPicture& picture = m_doc.pictureById(id);
                if (picture.isNull())
                    continue;
                TPictureOptions options;
                options.Tag = TRichDocument::tagOf(cf);
                options.Name = cf.stringProperty(rpPictureName).toStdString();
                options.Width = cf.intProperty(rpPictureWidth);
                options.Height = cf.intProperty(rpPictureHeight);
                options.Spacing = cf.intProperty(rpSpacing);
                m_sink.picture(picture, options);
            } else if (cf.objectType() == kMarkerObject) {
                const int list = cf.intProperty(rpListStyle);
                if (list < 0 || list >= static_cast<int>(m_doc.styles().ListStyles.size()))
                    continue; // its list style is gone: the paragraph stays, unmarked
                TListMarker marker;
                marker.ListStyle = list;
                marker.Level = cf.intProperty(rpListLevel);
                marker.Start = cf.intProperty(rpListStart);
                const std::string text = m_handler->markerText(fragment.position() + i).toStdString();
                marker.Text = text;
                marker.Number = m_handler->markerNumber(fragment.position() + i);
                marker.Numbered = isNumberedList(m_doc.styles(), marker.ListStyle, marker.Level);
                m_sink.listMarker(marker);
            } else if (cf.objectType() == kCheckpointObject) {
                m_sink.checkpoint(cf.stringProperty(rpCheckpoint).toStdString());
            }
        }
    }

    std::string m_text;                 ///< the current fragment's text, storage reused
    bool m_hasRun = false;              ///< a run is gathered and not yet passed on
    int m_runStyle = 0;                 ///< the gathered run's text style
    std::string m_runTag;               ///< the gathered run's tag
    std::string m_runText;              ///< the gathered run's text
    std::vector<RunFormat> m_formats;   ///< by character format index
    std::vector<BlockFormat> m_blockFormats; ///< by block format index
    std::unordered_map<int, TCellProps> m_cellFormats; ///< by table cell format index
    const TRichDocument& m_doc;
    TObjectHandler* m_handler;
    TRichSink& m_sink;
};

/// Collects the pictures of a document.
class TPictureCollector : public TRichSink {
public:
    std::vector<TPictureUse> found;
    void picture(const TPicture& picture, const TPictureOptions& options) override
    {
        found.push_back({&picture, options});
    }
};

/// Notices whether a document has any item.
class TAnyItem : public TRichSink {
public:
    bool any = false;
    void pageBreak() override { any = true; }
    void paragraph(int) override { any = true; }
    void horizontalLine(int, const QColor&, int) override { any = true; }
    void beginTable(int, int, const TTableProps&) override { any = true; }
};

} // namespace

void TRichDocument::walk(TRichSink& sink) const
{
    TWalker walker(*this, d->handler, sink);
    walker.walkFrame(d->doc.rootFrame()->begin());
}

bool TRichDocument::isEmpty() const
{
    TAnyItem probe;
    walk(probe);
    return !probe.any;
}

std::vector<TPictureUse> TRichDocument::pictures() const
{
    TPictureCollector collector;
    walk(collector);
    return std::move(collector.found);
}

} // namespace tess
