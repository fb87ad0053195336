// Lists, containers and tables of the HTML importer.

#include "htmlimport_p.h"

#include <algorithm>

namespace tess {

namespace {

// Bounds that keep a hostile page from exhausting memory or nesting without end.
constexpr std::size_t kMaxListStyleLevels = 32;
constexpr int kMaxTableDepth = 8;
constexpr int kMaxTableCells = 10000;
constexpr int kMaxSpan = 1000;

std::optional<TMarkerKind> markerOf(const std::optional<QString>& type)
{
    if (!type)
        return std::nullopt;
    const QString t = type->trimmed();
    if (t.compare(QLatin1String("disc"), Qt::CaseInsensitive) == 0)
        return TMarkerKind::Disc;
    if (t.compare(QLatin1String("circle"), Qt::CaseInsensitive) == 0)
        return TMarkerKind::Circle;
    if (t.compare(QLatin1String("square"), Qt::CaseInsensitive) == 0)
        return TMarkerKind::Square;
    if (t == QLatin1String("1"))
        return TMarkerKind::Decimal;
    if (t == QLatin1String("a"))
        return TMarkerKind::LowerAlpha;
    if (t == QLatin1String("A"))
        return TMarkerKind::UpperAlpha;
    if (t == QLatin1String("i"))
        return TMarkerKind::LowerRoman;
    if (t == QLatin1String("I"))
        return TMarkerKind::UpperRoman;
    return std::nullopt;
}

/// The look of list level `n` (from 1) with that marker.
TListLevel makeLevel(TMarkerKind kind, int n, std::size_t index, int fontSize)
{
    TListLevel level;
    level.Kind = kind;
    level.FontSize = fontSize;
    level.FirstIndent = 0;
    level.MarkerIndent = 24 * n;
    level.LeftIndent = 24 * n + 24;
    switch (kind) {
    case TMarkerKind::Disc:
        level.FontName = "Symbol";
        level.Charset = kSymbolCharset;
        level.BulletText = "\xC2\xB7";  // code 183 of the symbol font
        break;
    case TMarkerKind::Circle:
        level.FontName = "Courier New";
        level.BulletText = "o";
        break;
    case TMarkerKind::Square:
        level.FontName = "Wingdings";
        level.Charset = kSymbolCharset;
        level.BulletText = "\xC2\xA7";  // code 167 of the symbol font
        break;
    default:
        level.Format = "%" + std::to_string(index) + ":s.";
        break;
    }
    return level;
}

std::optional<int> number(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int n = value->trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

/// "120" gives 120 pixels, "50%" half the width (0 to 100), anything else automatic.
TLength lengthOf(const std::optional<QString>& value)
{
    if (!value)
        return {};
    QString v = value->trimmed();
    const bool percent = v.endsWith(u'%');
    if (percent)
        v.chop(1);
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return percent ? TLength::percent(std::clamp(n, 0, 100)) : TLength::pixels(std::min(std::abs(n), 100000));
}

std::optional<TVAlign> vAlignOf(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    const QString v = value->trimmed().toLower();
    if (v == QLatin1String("top"))
        return TVAlign::Top;
    if (v == QLatin1String("middle") || v == QLatin1String("center"))
        return TVAlign::Middle;
    if (v == QLatin1String("bottom"))
        return TVAlign::Bottom;
    return std::nullopt;
}

// The classic system colours of three-dimensional borders.
const QColor kButtonShadow(128, 128, 128);
const QColor kButtonFace(192, 192, 192);
const QColor kButtonHighlight(255, 255, 255);

} // namespace

// ---- Lists --------------------------------------------------------------------------------

void THtmlImport::openList(bool ordered)
{
    flush();
    TContainerDataType& c = top();
    const std::size_t depth = c.Lists.size();
    const TMarkerKind kind = markerOf(m_parser->attribute(u"type"))
                                 .value_or(ordered      ? TMarkerKind::Decimal
                                           : depth == 0 ? TMarkerKind::Disc
                                           : depth == 1 ? TMarkerKind::Circle
                                                        : TMarkerKind::Square);
    TStyleSheet& styles = m_document.styles();
    if (c.Lists.empty() || c.ListStyle < 0) {
        styles.ListStyles.push_back(TListStyle{});
        c.ListStyle = static_cast<int>(styles.ListStyles.size()) - 1;
    }
    std::vector<TListLevel>& levels = styles.ListStyles[static_cast<std::size_t>(c.ListStyle)].Levels;
    const int n = static_cast<int>(std::min(depth, kMaxListStyleLevels)) + 1;
    TListLevel look = makeLevel(kind, n, levels.size(), m_options.DefaultFontSize);
    // A level of the same look is reused: always without EnforceListLevels, and with it
    // once the list style holds as many levels as it may.
    auto same = std::find_if(levels.begin(), levels.end(), [&](const TListLevel& l) {
        return l.Kind == look.Kind && l.MarkerIndent == look.MarkerIndent;
    });
    int styleLevel = 0;
    if ((!m_options.EnforceListLevels || levels.size() >= kMaxListStyleLevels) && same != levels.end()) {
        styleLevel = static_cast<int>(same - levels.begin());
    } else if (levels.size() < kMaxListStyleLevels) {
        levels.push_back(look);
        styleLevel = static_cast<int>(levels.size()) - 1;
    } else {
        styleLevel = static_cast<int>(levels.size()) - 1;
    }
    TContainerIndentType level;
    level.Ordered = ordered;
    level.Marker = kind;
    level.Next = number(m_parser->attribute(u"start")).value_or(1);
    level.StyleLevel = styleLevel;
    c.Lists.push_back(level);
    m_openPara = -1;
}

void THtmlImport::closeList(bool ordered)
{
    flush();
    TContainerDataType& c = top();
    for (std::size_t i = c.Lists.size(); i-- > 0;) {
        if (c.Lists[i].Ordered != ordered)
            continue;
        c.Lists.resize(i);
        if (c.Lists.empty()) {
            c.ListStyle = -1;
            c.PendingItem.reset();
        }
        m_openPara = -1;
        return;
    }
}

void THtmlImport::listItem()
{
    flush();
    TContainerDataType& c = top();
    m_openPara = -1;
    if (c.Lists.empty())
        return;
    TContainerIndentType& level = c.Lists.back();
    TPendingItem item;
    item.Marker = markerOf(m_parser->attribute(u"type")).value_or(level.Marker);
    const std::optional<int> value = number(m_parser->attribute(u"value"));
    if (value && *value > 0)
        level.Next = *value;
    item.Number = level.Next;
    if (level.Next < 1000000000)
        ++level.Next;
    c.PendingItem = item;
}

int THtmlImport::continuationParaStyle()
{
    const TContainerDataType& c = top();
    if (c.Lists.empty() || c.ListStyle < 0)
        return containerParaStyle();
    TStyleSheet& styles = m_document.styles();
    const std::vector<TListLevel>& levels = styles.ListStyles[static_cast<std::size_t>(c.ListStyle)].Levels;
    TParaStyle look = styles.ParaStyles[static_cast<std::size_t>(containerParaStyle())];
    look.LeftIndent = levels[static_cast<std::size_t>(c.Lists.back().StyleLevel)].LeftIndent;
    return styles.findOrAddParaStyle(look);
}

// ---- Containers ---------------------------------------------------------------------------

void THtmlImport::pushContainer(TContainerLevel level, TRichDocument* receiver,
                                const std::optional<QString>& align)
{
    TContainerDataType& below = top();
    below.Left = m_font;
    TContainerDataType c;
    c.Level = level;
    c.Part = receiver;
    c.Alignments.push_back(align ? TAlignment::Left : below.Alignments.back());
    if (const std::optional<TAlignment> a = alignmentOf(align))
        c.Alignments.back() = *a;
    else if (level == clCell && below.Level == clRow)
        c.Alignments.back() = below.Alignments.back();
    c.Background = below.Background;
    c.VAlign = below.Level == clTable || below.Level == clRow ? below.VAlign : TVAlign::Middle;
    m_containers.push_back(std::move(c));
    m_font = m_base;
    select();
    m_openPara = -1;
}

void THtmlImport::closeAbove(std::size_t index, bool inclusive)
{
    const std::size_t keep = std::max<std::size_t>(inclusive ? index : index + 1, 1);
    if (m_containers.size() <= keep)
        return;
    m_containers.resize(keep);
    m_font = top().Left;
    select();
    m_openPara = -1;
}

std::optional<std::size_t> THtmlImport::innermostTable() const
{
    for (std::size_t i = m_containers.size(); i-- > 0;)
        if (m_containers[i].Level == clTable)
            return i;
    return std::nullopt;
}

// ---- Tables -------------------------------------------------------------------------------

void THtmlImport::startTable()
{
    flush();
    if (m_tableDepth >= kMaxTableDepth)
        return;
    const THtmlParser& p = *m_parser;
    auto table = std::make_unique<TRichTable>(part(), 1, 1);
    TTableProps& props = table->Props;
    props.BorderWidth = std::clamp(number(p.attribute(u"border")).value_or(0), 0, 100);
    props.CellBorderWidth = props.BorderWidth > 0 ? 1 : 0;
    const int spacing = std::clamp(number(p.attribute(u"cellspacing")).value_or(2), 0, 100);
    props.CellSpacing = props.BorderSpacing = spacing;
    props.CellPadding = std::clamp(number(p.attribute(u"cellpadding")).value_or(1), 0, 100);
    if (const std::optional<QString> color = p.attribute(u"bordercolor")) {
        props.BorderColor = props.CellBorderColor = htmlColor(*color);
        props.BorderStyle = props.CellBorderStyle = TBorderStyle::Flat;
    } else {
        props.BorderColor = props.CellBorderColor = kButtonShadow;
        props.BorderStyle = TBorderStyle::Raised;
        props.CellBorderStyle = TBorderStyle::Lowered;
    }
    props.Width = lengthOf(p.attribute(u"width"));
    if (const std::optional<QString> align = p.attribute(u"align")) {
        const QString a = align->trimmed().toLower();
        props.Alignment = a == QLatin1String("center") ? TAlignment::Center
                          : a == QLatin1String("right") ? TAlignment::Right
                                                        : TAlignment::Left;
    }
    TRichDocument* holder = &part();
    pushContainer(clTable, holder, std::nullopt);
    TContainerDataType& c = top();
    if (const std::optional<TVAlign> v = vAlignOf(p.attribute(u"valign")))
        c.VAlign = *v;
    c.Background = QColor();
    if (const std::optional<QString> bg = p.attribute(u"bgcolor"))
        c.Background = htmlColor(*bg);
    props.Color = c.Background;
    props.VAlign = c.VAlign;
    if (const std::optional<QString> light = p.attribute(u"bordercolorlight"))
        props.BorderLightColor = htmlColor(*light);
    else
        props.BorderLightColor = props.Color == kButtonHighlight ? kButtonFace : kButtonHighlight;
    props.CellBorderLightColor = props.BorderLightColor;
    c.Table = std::move(table);
    ++m_tableDepth;
}

void THtmlImport::endTable()
{
    flush();
    const std::optional<std::size_t> t = innermostTable();
    if (!t)
        return;
    std::unique_ptr<TRichTable> table = std::move(m_containers[*t].Table);
    TRichDocument* holder = m_containers[*t].Part;
    closeAbove(*t, true);
    --m_tableDepth;
    if (table && holder)
        holder->addTable(*table);
    m_openPara = -1;
}

void THtmlImport::closeAllTables()
{
    while (innermostTable())
        endTable();
}

void THtmlImport::row()
{
    flush();
    const std::optional<std::size_t> t = innermostTable();
    if (!t)
        return;
    closeAbove(*t, false);
    TContainerDataType& tc = m_containers[*t];
    TRichTable& table = *tc.Table;
    if (tc.Row + 1 >= table.rowCount()) {
        if ((table.rowCount() + 1) * table.columnCount() > kMaxTableCells)
            return;
        if (tc.Row >= 0)
            table.addRow();
    }
    ++tc.Row;
    tc.Column = -1;
    const THtmlParser& p = *m_parser;
    pushContainer(clRow, tc.Part, p.attribute(u"align"));
    TContainerDataType& r = top();
    if (const std::optional<TVAlign> v = vAlignOf(p.attribute(u"valign")))
        r.VAlign = *v;
    if (const std::optional<QString> bg = p.attribute(u"bgcolor"))
        r.Background = htmlColor(*bg);
}

void THtmlImport::endRow()
{
    flush();
    if (const std::optional<std::size_t> t = innermostTable())
        closeAbove(*t, false);
}

void THtmlImport::cell(bool header)
{
    flush();
    THtmlParser& p = *m_parser;
    const std::optional<std::size_t> t = innermostTable();
    if (!t)
        return;
    // Leave the previous cell; start a row when none was started.
    const bool inRow = m_containers.size() > *t + 1 && m_containers[*t + 1].Level == clRow;
    closeAbove(inRow ? *t + 1 : *t, false);
    p.SkipLeadingBlank = true;
    m_pending.clear();
    TContainerDataType* tc = &m_containers[*t];
    TRichTable& table = *tc->Table;
    if (!inRow) {
        if (tc->Row + 1 >= table.rowCount() && tc->Row >= 0) {
            if ((table.rowCount() + 1) * table.columnCount() > kMaxTableCells)
                return;
            table.addRow();
        }
        ++tc->Row;
        tc->Column = -1;
        pushContainer(clRow, tc->Part, std::nullopt);
        tc = &m_containers[*t];
    }
    const int row = tc->Row;
    int column = tc->Column + 1;
    while (true) {
        if (column >= table.columnCount()) {
            if (table.rowCount() * (table.columnCount() + 1) > kMaxTableCells)
                return;
            table.addColumn();
        }
        if (!table.isCovered(row, column))
            break;
        ++column;
    }
    tc->Column = column;
    TRichDocument& content = table.content(row, column);
    content.clear();
    pushContainer(clCell, &content, p.attribute(u"align"));
    TContainerDataType& c = top();
    if (const std::optional<QString> bg = p.attribute(u"bgcolor"))
        c.Background = htmlColor(*bg);
    TCellProps& props = table.props(row, column);
    if (const std::optional<TVAlign> v = vAlignOf(p.attribute(u"valign")))
        c.VAlign = *v;
    props.VAlign = c.VAlign;
    props.Color = c.Background;
    if (const std::optional<QString> color = p.attribute(u"bordercolor"))
        props.BorderColor = htmlColor(*color);
    props.Width = lengthOf(p.attribute(u"width"));
    props.Height = std::clamp(number(p.attribute(u"height")).value_or(0), 0, 100000);
    int rowSpan = std::clamp(number(p.attribute(u"rowspan")).value_or(1), 1, kMaxSpan);
    int colSpan = std::clamp(number(p.attribute(u"colspan")).value_or(1), 1, kMaxSpan);
    const int rows = std::max(table.rowCount(), row + rowSpan);
    const int columns = std::max(table.columnCount(), column + colSpan);
    if (rows * columns > kMaxTableCells) {
        rowSpan = colSpan = 1;
    }
    if (rowSpan > 1 || colSpan > 1)
        table.mergeCells(row, column, rowSpan, colSpan);
    if (header) {
        const TFontState previous = m_font;
        m_font.Styles.Bold = true;
        push(previous);
    }
}

void THtmlImport::endCell(bool header)
{
    (void)header;  // closing the cell restores the style its "th" changed
    flush();
    const std::optional<std::size_t> t = innermostTable();
    if (!t)
        return;
    const bool inRow = m_containers.size() > *t + 1 && m_containers[*t + 1].Level == clRow;
    closeAbove(inRow ? *t + 1 : *t, false);
    m_parser->SkipLeadingBlank = true;
}

} // namespace tess
