#include "htmlexport.h"

#include "richdocument.h"

#include <QString>

#include <vector>

namespace tess {

int htmlFontSize(int points)
{
    static const int sizes[] = {8, 10, 12, 14, 18, 24, 36};
    for (int i = 0; i < 7; ++i)
        if (sizes[i] >= points)
            return i + 1;
    return 7;
}

namespace {

/// Appends text escaped for HTML: markup characters as entities, line breaks as blanks,
/// runs of blanks kept with &nbsp; and U+2028 as <BR>.
void appendEscaped(std::string& out, std::string_view text)
{
    const auto special = [](char c) {
        return c == '&' || c == '<' || c == '>' || c == '"' || c == '\r' || c == '\n' || c == ' ' || c == '\xE2';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Ordinary characters are copied a stretch at a time.
        std::size_t end = i;
        while (end < text.size() && !special(text[end]))
            ++end;
        out.append(text.data() + i, end - i);
        if (end == text.size())
            break;
        i = end;
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r':
        case '\n': out += ' '; break;
        default:
            if (c == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
                out += "&nbsp;"; // keep runs of blanks
            } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' && text[i + 2] == '\xA8') {
                out += "<BR>";
                i += 2;
            } else {
                out += c;
            }
        }
    }
}

std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string colorText(const QColor& c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.red(), c.green(), c.blue());
    return buf;
}

std::string alignAttribute(TAlignment a)
{
    switch (a) {
    case TAlignment::Center: return " ALIGN=\"center\"";
    case TAlignment::Right: return " ALIGN=\"right\"";
    case TAlignment::Justify: return " ALIGN=\"justify\"";
    default: return {};
    }
}

std::string lengthText(const TLength& l)
{
    return l.kind == TLength::Percent ? std::to_string(l.value) + "%" : std::to_string(l.value);
}

const char* listType(TMarkerKind k)
{
    switch (k) {
    case TMarkerKind::Circle: return "circle";
    case TMarkerKind::Square: return "square";
    case TMarkerKind::Decimal: return "1";
    case TMarkerKind::LowerAlpha: return "a";
    case TMarkerKind::UpperAlpha: return "A";
    case TMarkerKind::LowerRoman: return "i";
    case TMarkerKind::UpperRoman: return "I";
    default: return "disc";
    }
}

class THtmlWriter : public TRichSink {
public:
    THtmlWriter(const TRichDocument& doc, const THtmlPictureHook& hook)
        : m_doc(doc), m_styles(doc.styles()), m_hook(hook) {}

    void paragraph(int paraStyle) override
    {
        endParagraph();
        m_paraStyle = paraStyle;
        m_open = true;
        m_line.clear();
        m_listItem = false;
    }
    void horizontalLine(int, const QColor& color, int width) override
    {
        endParagraph();
        closeLists();
        std::string hr = "<HR";
        if (width != 1)
            hr += " SIZE=\"" + std::to_string(width) + "\"";
        if (color.isValid())
            hr += " COLOR=\"" + colorText(color) + "\"";
        m_out.push_back(hr + ">");
    }
    void listMarker(const TListMarker& marker) override { openListItem(marker); }
    void text(int textStyle, std::string_view text, std::string_view tag) override
    {
        ensureParagraph();
        appendRun(m_line, textStyle, text, tag);
        m_hasContent = true;
    }
    void picture(const TPicture& picture, const TPictureOptions& options) override
    {
        ensureParagraph();
        m_line += imageTag(picture, options);
        m_hasContent = true;
    }
    void checkpoint(std::string_view name) override
    {
        ensureParagraph();
        m_line += "<A name=\"";
        appendEscaped(m_line, name);
        m_line += "\"></A>";
    }
    void beginTable(int, int, const TTableProps& props) override
    {
        endParagraph();
        closeLists();
        m_out.push_back(tableTag(props));
        m_rows.push_back(-1);
    }
    void beginCell(int row, int, const TCellProps& props) override
    {
        endParagraph();
        closeLists();
        while (m_rows.back() < row) {
            if (m_rows.back() >= 0)
                m_out.push_back("</TR>");
            m_out.push_back("<TR>");
            ++m_rows.back();
        }
        m_out.push_back(cellTag(props));
    }
    void endCell(int, int) override
    {
        endParagraph();
        closeLists();
        m_out.push_back("</TD>");
    }
    void endTable() override
    {
        if (m_rows.back() >= 0)
            m_out.push_back("</TR>");
        m_rows.pop_back();
        m_out.push_back("</TABLE>");
    }

    TStringList finish(const std::string& title)
    {
        endParagraph();
        closeLists();
        TStringList page;
        page.push_back("<HTML><HEAD>");
        page.push_back("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">");
        page.push_back("<TITLE>" + escape(title) + "</TITLE>");
        page.push_back("<STYLE TYPE=\"text/css\">P { margin-top: 0; margin-bottom: 0; }</STYLE>");
        page.push_back("</HEAD>");
        std::string body = "<BODY";
        if (m_doc.background().isValid())
            body += " BGCOLOR=\"" + colorText(m_doc.background()) + "\"";
        if (m_doc.rightToLeft())
            body += " DIR=\"rtl\"";
        page.push_back(body + ">");
        page.insert(page.end(), std::make_move_iterator(m_out.begin()), std::make_move_iterator(m_out.end()));
        page.push_back("</BODY></HTML>");
        return page;
    }

private:
    void ensureParagraph()
    {
        if (!m_open) {
            m_open = true;
            m_paraStyle = 0;
            m_line.clear();
            m_listItem = false;
        }
    }

    void endParagraph()
    {
        if (!m_open)
            return;
        m_open = false;
        const std::string content = m_hasContent || !m_line.empty() ? m_line : "&nbsp;";
        m_hasContent = false;
        if (m_listItem) {
            m_out.push_back(m_listOpen + content + "</LI>");
            return;
        }
        closeLists();
        const TParaStyle& ps = m_styles.paraStyle(m_paraStyle);
        std::string style;
        if (ps.LeftIndent)
            style += "margin-left: " + std::to_string(ps.LeftIndent) + "px; ";
        if (ps.RightIndent)
            style += "margin-right: " + std::to_string(ps.RightIndent) + "px; ";
        if (ps.FirstIndent)
            style += "text-indent: " + std::to_string(ps.FirstIndent) + "px; ";
        if (ps.SpaceBefore)
            style += "margin-top: " + std::to_string(ps.SpaceBefore) + "px; ";
        if (ps.SpaceAfter)
            style += "margin-bottom: " + std::to_string(ps.SpaceAfter) + "px; ";
        if (ps.Background.isValid())
            style += "background-color: " + colorText(ps.Background) + "; ";
        if (ps.LineSpacing != kSingleLineSpacing)
            style += "line-height: " + std::to_string(ps.LineSpacing) + "%; ";
        std::string tag = "<P" + alignAttribute(ps.Alignment);
        if (!style.empty()) {
            style.pop_back();
            tag += " STYLE=\"" + style + "\"";
        }
        m_out.push_back(tag + ">" + content + "</P>");
    }

    void openListItem(const TListMarker& marker)
    {
        const TListLevel* level = nullptr;
        if (marker.ListStyle >= 0 && marker.ListStyle < static_cast<int>(m_styles.ListStyles.size())) {
            const auto& levels = m_styles.ListStyles[static_cast<std::size_t>(marker.ListStyle)].Levels;
            if (!levels.empty())
                level = &levels[static_cast<std::size_t>(std::clamp(marker.Level, 0, int(levels.size()) - 1))];
        }
        const TMarkerKind kind = level ? level->Kind : TMarkerKind::Disc;
        if (!m_lists.empty() && m_listStyle != marker.ListStyle)
            closeLists();
        m_listStyle = marker.ListStyle;
        const std::size_t depth = static_cast<std::size_t>(std::max(marker.Level, 0)) + 1;
        while (m_lists.size() > depth)
            closeList();
        if (m_lists.size() == depth && m_lists.back().second != kind)
            closeList();
        while (m_lists.size() < depth) {
            const bool numbered = kind >= TMarkerKind::Decimal;
            m_lists.emplace_back(numbered ? "</OL>" : "</UL>", kind);
            m_out.push_back(std::string(numbered ? "<OL" : "<UL") + " TYPE=\"" + listType(kind) + "\">");
        }
        m_listItem = true;
        m_listOpen = marker.Numbered ? "<LI VALUE=\"" + std::to_string(marker.Number) + "\">" : "<LI>";
    }

    void closeList()
    {
        m_out.push_back(m_lists.back().first);
        m_lists.pop_back();
    }

    void closeLists()
    {
        while (!m_lists.empty())
            closeList();
    }

    struct RunTags {
        std::string open, close;
        bool made = false;
    };

    /// The tags around a run of `textStyle`, made once per style (and per link or not).
    const RunTags& runTags(int textStyle, bool link)
    {
        auto& cache = link ? m_linkTags : m_plainTags;
        const std::size_t index = static_cast<std::size_t>(std::max(textStyle, 0));
        if (cache.size() <= index)
            cache.resize(index + 1);
        RunTags& tags = cache[index];
        if (tags.made)
            return tags;
        tags.made = true;
        const TTextStyle& s = m_styles.textStyle(textStyle);
        std::vector<std::string> names;
        if (s.Bold) names.push_back("B");
        if (s.Italic) names.push_back("I");
        if (s.Underline) names.push_back("U");
        if (s.StrikeOut) names.push_back("S");
        std::string css;
        if (s.Overline)
            css += "text-decoration: overline; ";
        if (s.BackColor.isValid())
            css += "background-color: " + colorText(s.BackColor) + "; ";
        // A link carries at most two short tags after its font tag: the rest goes into CSS.
        while (link && names.size() > 2) {
            const std::string t = names.back();
            names.pop_back();
            css += t == "B" ? "font-weight: bold; " : t == "I" ? "font-style: italic; "
                 : t == "U" ? "text-decoration: underline; " : "text-decoration: line-through; ";
        }
        tags.open = "<FONT FACE=\"" + escape(s.FontName) + "\" SIZE=\"" + std::to_string(htmlFontSize(s.Size))
            + "\" COLOR=\"" + colorText(s.Color) + "\"";
        if (!css.empty()) {
            css.pop_back();
            tags.open += " STYLE=\"" + css + "\"";
        }
        tags.open += ">";
        for (const std::string& t : names)
            tags.open += "<" + t + ">";
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            tags.close += "</" + *it + ">";
        tags.close += "</FONT>";
        return tags;
    }

    void appendRun(std::string& out, int textStyle, std::string_view text, std::string_view tag)
    {
        const bool link = m_styles.textStyle(textStyle).Jump && !tag.empty();
        const RunTags& tags = runTags(textStyle, link);
        if (link) {
            out += "<A href=\"";
            appendEscaped(out, tag);
            out += "\">";
        }
        out += tags.open;
        appendEscaped(out, text);
        out += tags.close;
        if (link)
            out += "</A>";
    }

    std::string imageTag(const TPicture& picture, const TPictureOptions& options) const
    {
        const std::string src = m_hook ? m_hook(picture, options) : options.Name;
        const int w = options.Width > 0 ? options.Width : picture.width();
        const int h = options.Height > 0 ? options.Height : picture.height();
        std::string img = "<IMG SRC=\"" + escape(src) + "\" WIDTH=\"" + std::to_string(w) + "\" HEIGHT=\""
            + std::to_string(h) + "\" BORDER=\"0\" ALT=\"\"";
        if (options.Spacing > 0) {
            const std::string sp = std::to_string(options.Spacing);
            img += " HSPACE=\"" + sp + "\" VSPACE=\"" + sp + "\"";
        }
        img += ">";
        if (!options.Tag.empty())
            return "<A href=\"" + escape(options.Tag) + "\">" + img + "</A>";
        return img;
    }

    static std::string tableTag(const TTableProps& p)
    {
        std::string t = "<TABLE BORDER=\"" + std::to_string(p.BorderWidth) + "\" CELLSPACING=\"" + std::to_string(p.CellSpacing)
            + "\" CELLPADDING=\"" + std::to_string(p.CellPadding) + "\"";
        if (p.Width.kind != TLength::Auto)
            t += " WIDTH=\"" + lengthText(p.Width) + "\"";
        t += alignAttribute(p.Alignment);
        if (p.Color.isValid())
            t += " BGCOLOR=\"" + colorText(p.Color) + "\"";
        if (p.BorderColor.isValid())
            t += " BORDERCOLOR=\"" + colorText(p.BorderColor) + "\"";
        return t + ">";
    }

    static std::string cellTag(const TCellProps& p)
    {
        std::string t = "<TD";
        if (p.ColSpan > 1)
            t += " COLSPAN=\"" + std::to_string(p.ColSpan) + "\"";
        if (p.RowSpan > 1)
            t += " ROWSPAN=\"" + std::to_string(p.RowSpan) + "\"";
        if (p.Width.kind != TLength::Auto)
            t += " WIDTH=\"" + lengthText(p.Width) + "\"";
        if (p.Height > 0)
            t += " HEIGHT=\"" + std::to_string(p.Height) + "\"";
        t += p.VAlign == TVAlign::Top ? " VALIGN=\"top\"" : p.VAlign == TVAlign::Bottom ? " VALIGN=\"bottom\"" : "";
        if (p.Color.isValid())
            t += " BGCOLOR=\"" + colorText(p.Color) + "\"";
        if (p.BorderColor.isValid())
            t += " BORDERCOLOR=\"" + colorText(p.BorderColor) + "\"";
        return t + ">";
    }

    const TRichDocument& m_doc;
    const TStyleSheet& m_styles;
    const THtmlPictureHook& m_hook;
    TStringList m_out;
    bool m_open = false;
    bool m_hasContent = false;
    int m_paraStyle = 0;
    std::string m_line;
    bool m_listItem = false;
    std::string m_listOpen;
    int m_listStyle = -1;
    std::vector<std::pair<std::string, TMarkerKind>> m_lists; ///< closing tag and kind per open level
    std::vector<int> m_rows; ///< current row per open table
    std::vector<RunTags> m_plainTags, m_linkTags;
};

} // namespace

TStringList exportHtml(const TRichDocument& document, const std::string& title, const THtmlPictureHook& pictureHook)
{
    THtmlWriter writer(document, pictureHook);
    document.walk(writer);
    return writer.finish(title);
}

} // namespace tess
