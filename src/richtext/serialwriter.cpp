// The writer of the serialised rich text form (docs/richtext-format.md): the style sheet, the
// picture table, then the items as a sink of the document walk. One canonical way to write
// everything, and the lowest format version the document needs on the first line.
#include "richdocument_p.h"
#include "serialsyntax.h"

#include <unordered_map>

namespace tess {

using namespace serial;

namespace {

std::string base64(const QByteArray& bytes)
{
    const QByteArray data = bytes.toBase64();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

class TSerialWriter : public TRichSink {
public:
    /// Writes the lines of the style sheet and the document's own settings.
    void header(const TStyleSheet& sheet, const QColor& background, const TPicture& backgroundPicture,
                bool rightToLeft)
    {
        for (std::size_t i = 0; i < sheet.TextStyles.size(); ++i) {
            const TTextStyle& s = sheet.TextStyles[i];
            TLineWriter w("textstyle");
            w.num(static_cast<int>(i)).text(s.Name).fieldText("font", s.FontName).field("size", s.Size);
            w.color("color", s.Color).color("back", s.BackColor);
            w.flag("bold", s.Bold).flag("italic", s.Italic).flag("underline", s.Underline);
            w.flag("strikeout", s.StrikeOut).flag("overline", s.Overline).flag("jump", s.Jump);
            w.field("charset", s.Charset);
            if (s.Protection)
                w.field("protect", protectionText(s.Protection));
            put(m_header, w);
        }
        for (std::size_t i = 0; i < sheet.ParaStyles.size(); ++i) {
            const TParaStyle& s = sheet.ParaStyles[i];
            TLineWriter w("parastyle");
            w.num(static_cast<int>(i)).text(s.Name).word("align", kAlignmentWords, s.Alignment);
            w.nonZero("left", s.LeftIndent).nonZero("right", s.RightIndent).nonZero("first", s.FirstIndent);
            w.nonZero("before", s.SpaceBefore).nonZero("after", s.SpaceAfter).color("back", s.Background);
            if (s.LineSpacing != kSingleLineSpacing) {
                w.field("linespacing", s.LineSpacing);
                w.needs(kVersion3);
            }
            put(m_header, w);
        }
        for (std::size_t i = 0; i < sheet.ListStyles.size(); ++i) {
            const TListStyle& s = sheet.ListStyles[i];
            TLineWriter list("liststyle");
            list.num(static_cast<int>(i)).text(s.Name);
            put(m_header, list);
            for (std::size_t l = 0; l < s.Levels.size(); ++l) {
                const TListLevel& lv = s.Levels[l];
                TLineWriter w("listlevel");
                w.num(static_cast<int>(i)).num(static_cast<int>(l)).word("kind", kMarkerWords, lv.Kind);
                w.fieldText("font", lv.FontName).field("size", lv.FontSize).field("charset", lv.Charset);
                w.field("marker", lv.MarkerIndent).field("left", lv.LeftIndent).field("first", lv.FirstIndent);
                if (!lv.BulletText.empty())
                    w.fieldText("bullet", lv.BulletText);
                if (!lv.Format.empty())
                    w.fieldText("format", lv.Format);
                put(m_header, w);
            }
        }
        if (background.isValid() || !backgroundPicture.isNull()) {
            TLineWriter w("background");
            w.color("color", background);
            if (!backgroundPicture.isNull())
                w.field("format", backgroundPicture.format()).field("data", base64(backgroundPicture.bytes()));
            put(m_header, w);
        }
        if (rightToLeft)
            m_header.push_back("direction rtl");
    }

    /// The whole document: first line, header, picture table, items, "end".
    TStringList finish()
    {
        // A picture used once stays in its line (readable by every version); one used more
        // often is stored once in the picture table.
        std::unordered_map<const TPicture*, int> tableIndex;
        TStringList images;
        for (const PictureLine& p : m_pictureLines) {
            std::string& line = m_items[p.line];
            if (m_uses[p.picture] == 1) {
                line += " format=" + p.picture->format() + " data=" + base64(p.picture->bytes());
                continue;
            }
            auto [it, added] = tableIndex.emplace(p.picture, static_cast<int>(tableIndex.size()));
            if (added) {
                TLineWriter w("image");
                w.num(it->second).field("format", p.picture->format()).field("data", base64(p.picture->bytes()));
                images.push_back(std::move(w).str());
                m_version = std::max(m_version, kVersion2);
            }
            line += " image=" + std::to_string(it->second);
        }
        TStringList out;
        out.reserve(1 + m_header.size() + images.size() + m_items.size() + 1);
        out.push_back(std::string(kMagic) + " " + std::to_string(m_version));
        for (TStringList* part : {&m_header, &images, &m_items})
            out.insert(out.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
        out.push_back("end");
        return out;
    }

    void pageBreak() override { m_items.push_back("pagebreak"); }
    void paragraph(int paraStyle) override { m_items.push_back("para " + std::to_string(paraStyle)); }
    void horizontalLine(int paraStyle, const QColor& color, int width) override
    {
        TLineWriter w("hr");
        w.num(paraStyle).color("color", color);
        if (width != 1)
            w.field("width", width);
        put(m_items, w);
    }
    void listMarker(const TListMarker& marker) override
    {
        TLineWriter w("marker");
        w.field("list", marker.ListStyle).field("level", marker.Level).nonZero("start", marker.Start);
        put(m_items, w);
    }
    void text(int textStyle, std::string_view text, std::string_view tag) override
    {
        TLineWriter w("text");
        w.num(textStyle);
        if (!tag.empty())
            w.fieldText("tag", tag);
        w.text(text);
        put(m_items, w);
    }
    void picture(const TPicture& picture, const TPictureOptions& o) override
    {
        TLineWriter w("picture");
        if (!o.Name.empty())
            w.fieldText("name", o.Name);
        if (!o.Tag.empty())
            w.fieldText("tag", o.Tag);
        w.nonZero("width", o.Width).nonZero("height", o.Height).nonZero("spacing", o.Spacing);
        put(m_items, w);
        // The picture's data follows once all its uses are known (finish()).
        m_pictureLines.push_back({m_items.size() - 1, &picture});
        ++m_uses[&picture];
    }
    void checkpoint(std::string_view name) override
    {
        TLineWriter w("checkpoint");
        put(m_items, w.text(name));
    }
    void beginTable(int rows, int columns, const TTableProps& props) override
    {
        TLineWriter w("table");
        w.field("rows", rows).field("cols", columns);
        writeTableProps(w, props);
        put(m_items, w);
    }
    void beginCell(int row, int column, const TCellProps& props) override
    {
        TLineWriter w("cell");
        w.num(row).num(column);
        writeCellProps(w, props);
        put(m_items, w);
    }
    void endTable() override { m_items.push_back("endtable"); }

private:
    void put(TStringList& lines, TLineWriter& w)
    {
        m_version = std::max(m_version, w.version());
        lines.push_back(std::move(w).str());
    }

    struct PictureLine {
        std::size_t line;
        const TPicture* picture;
    };
    TStringList m_header;
    TStringList m_items;
    std::vector<PictureLine> m_pictureLines;
    std::unordered_map<const TPicture*, int> m_uses; ///< pictures are stored once per document
    int m_version = 1;
};

} // namespace

TStringList TRichDocument::save()
{
    adoptPastedFormats();
    // Items refer to style 0 at least: a sheet without one gets a default one when saved.
    TStyleSheet completed;
    const bool incomplete = m_styles->TextStyles.empty() || m_styles->ParaStyles.empty();
    if (incomplete) {
        completed = *m_styles;
        if (completed.TextStyles.empty())
            completed.TextStyles.push_back(m_styles->textStyle(0));
        if (completed.ParaStyles.empty())
            completed.ParaStyles.push_back(m_styles->paraStyle(0));
    }
    TSerialWriter writer;
    writer.header(incomplete ? completed : *m_styles, m_background, m_backgroundPicture, m_rightToLeft);
    walk(writer);
    return writer.finish();
}

} // namespace tess
