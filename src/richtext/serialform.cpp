// The serialised form of a rich text document (docs/richtext-format.md): one style or item a
// line, fields as name=value, text in double quotes with backslash escapes.
#include "richdocument_p.h"

#include "model/textencoding.h"

#include <QByteArray>

#include <charconv>
#include <deque>
#include <map>

namespace tess {

namespace {

constexpr const char* kMagic = "TessRichText";
/// The highest version this reader reads; the writer writes the lowest a document needs.
constexpr int kVersion = 2;
/// Version 2 added colours with an alpha channel (#RRGGBBAA).
constexpr int kAlphaVersion = 2;
constexpr int kMaxTableCells = 100000;

// ---- Writing -------------------------------------------------------------------------------

bool needsEscape(std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F || c == 0xE2)
            return true;
    }
    return false;
}

std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    if (!needsEscape(text)) {
        out += text;
        out += '"';
        return out;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", c);
                out += buf;
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                       && (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end lines in some editors: keep them visible.
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string colorText(const QColor& c)
{
    char buf[12];
    if (c.alpha() == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.red(), c.green(), c.blue());
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.red(), c.green(), c.blue(), c.alpha());
    return buf;
}

const char* alignName(TAlignment a)
{
    switch (a) {
    case TAlignment::Center: return "center";
    case TAlignment::Right: return "right";
    case TAlignment::Justify: return "justify";
    default: return "left";
    }
}

const char* markerName(TMarkerKind k)
{
    switch (k) {
    case TMarkerKind::Circle: return "circle";
    case TMarkerKind::Square: return "square";
    case TMarkerKind::Decimal: return "decimal";
    case TMarkerKind::LowerAlpha: return "lower-alpha";
    case TMarkerKind::UpperAlpha: return "upper-alpha";
    case TMarkerKind::LowerRoman: return "lower-roman";
    case TMarkerKind::UpperRoman: return "upper-roman";
    default: return "disc";
    }
}

const char* vAlignName(TVAlign v)
{
    return v == TVAlign::Top ? "top" : v == TVAlign::Bottom ? "bottom" : "middle";
}

const char* borderName(TBorderStyle b)
{
    return b == TBorderStyle::Raised ? "raised" : b == TBorderStyle::Lowered ? "lowered" : "flat";
}

std::string lengthText(const TLength& l)
{
    return l.kind == TLength::Percent ? std::to_string(l.value) + "%" : std::to_string(l.value);
}

class LineWriter {
public:
    explicit LineWriter(std::string keyword) : m_line(std::move(keyword)) {}
    LineWriter& raw(const std::string& token) { m_line += ' '; m_line += token; return *this; }
    LineWriter& num(int v) { return raw(std::to_string(v)); }
    LineWriter& text(std::string_view v) { return raw(quoted(v)); }
    LineWriter& field(const char* key, const std::string& value)
    {
        m_line += ' ';
        m_line += key;
        m_line += '=';
        m_line += value;
        return *this;
    }
    LineWriter& field(const char* key, int v) { return field(key, std::to_string(v)); }
    LineWriter& fieldText(const char* key, std::string_view v) { return field(key, quoted(v)); }
    LineWriter& color(const char* key, const QColor& c)
    {
        if (c.isValid()) {
            field(key, colorText(c));
            if (c.alpha() != 255)
                m_version = std::max(m_version, kAlphaVersion);
        }
        return *this;
    }
    LineWriter& nonZero(const char* key, int v) { if (v != 0) field(key, v); return *this; }
    LineWriter& flag(const char* name, bool on) { if (on) raw(name); return *this; }
    std::string str() && { return std::move(m_line); }
    const std::string& str() const& { return m_line; }
    /// The lowest format version that can read the line.
    int version() const { return m_version; }

private:
    std::string m_line;
    int m_version = 1;
};

void writeTableProps(LineWriter& w, const TTableProps& p)
{
    const TTableProps def;
    w.nonZero("border", p.BorderWidth);
    w.color("bordercolor", p.BorderColor);
    w.color("borderlight", p.BorderLightColor);
    if (p.BorderStyle != def.BorderStyle)
        w.field("borderstyle", borderName(p.BorderStyle));
    w.nonZero("cellborder", p.CellBorderWidth);
    w.color("cellbordercolor", p.CellBorderColor);
    w.color("cellborderlight", p.CellBorderLightColor);
    if (p.CellBorderStyle != def.CellBorderStyle)
        w.field("cellborderstyle", borderName(p.CellBorderStyle));
    if (p.CellSpacing != def.CellSpacing)
        w.field("spacing", p.CellSpacing);
    if (p.BorderSpacing != def.BorderSpacing)
        w.field("borderspacing", p.BorderSpacing);
    if (p.CellPadding != def.CellPadding)
        w.field("padding", p.CellPadding);
    if (p.Width.kind != TLength::Auto)
        w.field("width", lengthText(p.Width));
    if (p.Alignment != def.Alignment)
        w.field("align", alignName(p.Alignment));
    w.color("color", p.Color);
    if (p.VAlign != def.VAlign)
        w.field("valign", vAlignName(p.VAlign));
}

void writeCellProps(LineWriter& w, const TCellProps& p)
{
    if (p.RowSpan != 1)
        w.field("rowspan", p.RowSpan);
    if (p.ColSpan != 1)
        w.field("colspan", p.ColSpan);
    w.color("color", p.Color);
    w.color("bordercolor", p.BorderColor);
    if (p.VAlign != TVAlign::Middle)
        w.field("valign", vAlignName(p.VAlign));
    if (p.Width.kind != TLength::Auto)
        w.field("width", lengthText(p.Width));
    w.nonZero("height", p.Height);
}

std::string protectionText(std::uint32_t p)
{
    std::string out;
    auto add = [&](std::uint32_t bit, const char* name) {
        if (p & bit) {
            if (!out.empty())
                out += ',';
            out += name;
        }
    };
    add(rvpStyle, "style");
    add(rvpModify, "modify");
    add(rvpDelete, "delete");
    add(rvpConcatenate, "concat");
    add(rvpInsertSerialised, "insert");
    return out;
}

// ---- Reading -------------------------------------------------------------------------------

struct Token {
    std::string key;    ///< empty for a positional value
    std::string value;
    bool quotedValue = false;
};

/// Splits a line into its keyword and tokens; throws TRichTextError on a damaged line.
std::vector<Token> tokenize(std::string_view line, int lineNo)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    auto readQuoted = [&]() {
        std::string out;
        ++i; // opening quote
        while (true) {
            if (i >= line.size())
                throw TRichTextError("text in quotes is not closed", lineNo);
            const char c = line[i++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= line.size())
                throw TRichTextError("text ends in an escape", lineNo);
            const char e = line[i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (i + 4 > line.size())
                    throw TRichTextError("bad \\u escape", lineNo);
                unsigned value = 0;
                const auto res = std::from_chars(line.data() + i, line.data() + i + 4, value, 16);
                if (res.ec != std::errc() || res.ptr != line.data() + i + 4)
                    throw TRichTextError("bad \\u escape", lineNo);
                i += 4;
                appendUtf8(out, value);
                break;
            }
            default:
                throw TRichTextError(std::string("unknown escape \\") + e, lineNo);
            }
        }
    };
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == '"') {
            t.value = readQuoted();
            t.quotedValue = true;
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '=' && line[i] != '"')
                ++i;
            std::string word(line.substr(start, i - start));
            if (i < line.size() && line[i] == '=') {
                ++i;
                t.key = std::move(word);
                if (i < line.size() && line[i] == '"') {
                    t.value = readQuoted();
                    t.quotedValue = true;
                } else {
                    const std::size_t vs = i;
                    while (i < line.size() && line[i] != ' ')
                        ++i;
                    t.value = std::string(line.substr(vs, i - vs));
                }
            } else if (i < line.size() && line[i] == '"') {
                throw TRichTextError("a quote inside a word", lineNo);
            } else {
                t.value = std::move(word);
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

/// The fields of one line, with typed accessors that report bad values with the line number.
class Fields {
public:
    Fields(std::vector<Token> tokens, int lineNo)
        : m_lineNo(lineNo)
    {
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            Token& t = tokens[i];
            if (t.key.empty()) {
                if (!t.quotedValue && isFlagWord(t.value))
                    m_flags.push_back(t.value);
                else
                    m_positional.push_back(std::move(t));
            } else {
                if (m_named.count(t.key))
                    throw TRichTextError("field \"" + t.key + "\" given twice", lineNo);
                m_named.emplace(t.key, std::move(t));
            }
        }
    }

    int line() const { return m_lineNo; }

    int positionalInt(std::size_t i, const char* what, int min, int max)
    {
        if (i >= m_positional.size() || m_positional[i].quotedValue)
            throw TRichTextError(std::string("missing ") + what, m_lineNo);
        return toInt(m_positional[i].value, what, min, max);
    }
    std::string positionalText(std::size_t i, const char* what)
    {
        if (i >= m_positional.size() || !m_positional[i].quotedValue)
            throw TRichTextError(std::string("missing ") + what + " in quotes", m_lineNo);
        return m_positional[i].value;
    }
    void expectPositional(std::size_t n)
    {
        if (m_positional.size() != n)
            throw TRichTextError("unexpected value \"" + (m_positional.size() > n ? m_positional[n].value : std::string())
                                     + "\"", m_lineNo);
    }

    bool has(const char* key) const { return m_named.count(key) != 0; }
    int integer(const char* key, int def, int min, int max)
    {
        auto it = take(key);
        return it ? toInt(it->value, key, min, max) : def;
    }
    std::string text(const char* key, std::string def = {})
    {
        auto it = take(key);
        return it ? it->value : def;
    }
    QColor color(const char* key)
    {
        auto it = take(key);
        if (!it)
            return {};
        const std::string& v = it->value;
        unsigned value = 0;
        const char* end = v.data() + v.size();
        if ((v.size() != 7 && v.size() != 9) || v[0] != '#' || v[1] == '+' || v[1] == '-'
            || std::from_chars(v.data() + 1, end, value, 16).ptr != end)
            throw TRichTextError(std::string("bad colour in \"") + key + "\": " + v, m_lineNo);
        if (v.size() == 7)
            return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
        return QColor((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    TLength length(const char* key)
    {
        auto it = take(key);
        if (!it)
            return {};
        std::string v = it->value;
        if (!v.empty() && v.back() == '%') {
            v.pop_back();
            return TLength::percent(toInt(v, key, 0, 100));
        }
        return TLength::pixels(toInt(v, key, 0, 100000));
    }
    bool flag(const char* name)
    {
        for (auto it = m_flags.begin(); it != m_flags.end(); ++it)
            if (*it == name) {
                m_flags.erase(it);
                return true;
            }
        return false;
    }
    /// Throws when a field or flag was not used by the reader of this line.
    void done()
    {
        if (!m_named.empty())
            throw TRichTextError("unknown field \"" + m_named.begin()->first + "\"", m_lineNo);
        if (!m_flags.empty())
            throw TRichTextError("unknown word \"" + m_flags.front() + "\"", m_lineNo);
    }

private:
    static bool isFlagWord(const std::string& w)
    {
        return !w.empty() && !std::isdigit(static_cast<unsigned char>(w[0])) && w[0] != '-';
    }
    std::optional<Token> take(const char* key)
    {
        auto it = m_named.find(key);
        if (it == m_named.end())
            return std::nullopt;
        Token t = std::move(it->second);
        m_named.erase(it);
        return t;
    }
    int toInt(const std::string& v, const char* what, int min, int max) const
    {
        long long value = 0;
        const auto res = std::from_chars(v.data(), v.data() + v.size(), value);
        if (res.ec != std::errc() || res.ptr != v.data() + v.size() || v.empty())
            throw TRichTextError(std::string("bad number for ") + what + ": \"" + v + "\"", m_lineNo);
        if (value < min || value > max)
            throw TRichTextError(std::string(what) + " " + v + " is out of range", m_lineNo);
        return static_cast<int>(value);
    }

    int m_lineNo;
    std::vector<Token> m_positional;
    std::map<std::string, Token> m_named;
    std::vector<std::string> m_flags;
};

TAlignment parseAlign(const std::string& v, int line)
{
    if (v == "left") return TAlignment::Left;
    if (v == "center") return TAlignment::Center;
    if (v == "right") return TAlignment::Right;
    if (v == "justify") return TAlignment::Justify;
    throw TRichTextError("unknown alignment \"" + v + "\"", line);
}

TVAlign parseVAlign(const std::string& v, int line)
{
    if (v == "top") return TVAlign::Top;
    if (v == "middle") return TVAlign::Middle;
    if (v == "bottom") return TVAlign::Bottom;
    throw TRichTextError("unknown vertical alignment \"" + v + "\"", line);
}

TBorderStyle parseBorder(const std::string& v, int line)
{
    if (v == "flat") return TBorderStyle::Flat;
    if (v == "raised") return TBorderStyle::Raised;
    if (v == "lowered") return TBorderStyle::Lowered;
    throw TRichTextError("unknown border style \"" + v + "\"", line);
}

TMarkerKind parseMarker(const std::string& v, int line)
{
    for (int k = 0; k <= int(TMarkerKind::UpperRoman); ++k)
        if (v == markerName(TMarkerKind(k)))
            return TMarkerKind(k);
    throw TRichTextError("unknown list marker \"" + v + "\"", line);
}

std::uint32_t parseProtection(const std::string& v, int line)
{
    std::uint32_t p = 0;
    std::size_t start = 0;
    while (start <= v.size() && !v.empty()) {
        const std::size_t comma = v.find(',', start);
        const std::string word = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "style") p |= rvpStyle;
        else if (word == "modify") p |= rvpModify;
        else if (word == "delete") p |= rvpDelete;
        else if (word == "concat") p |= rvpConcatenate;
        else if (word == "insert") p |= rvpInsertSerialised;
        else throw TRichTextError("unknown protection \"" + word + "\"", line);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return p;
}

TTableProps readTableProps(Fields& f)
{
    TTableProps p;
    const int line = f.line();
    p.BorderWidth = f.integer("border", 0, 0, 100);
    p.BorderColor = f.color("bordercolor");
    p.BorderLightColor = f.color("borderlight");
    if (f.has("borderstyle"))
        p.BorderStyle = parseBorder(f.text("borderstyle"), line);
    p.CellBorderWidth = f.integer("cellborder", 0, 0, 100);
    p.CellBorderColor = f.color("cellbordercolor");
    p.CellBorderLightColor = f.color("cellborderlight");
    if (f.has("cellborderstyle"))
        p.CellBorderStyle = parseBorder(f.text("cellborderstyle"), line);
    p.CellSpacing = f.integer("spacing", 2, 0, 1000);
    p.BorderSpacing = f.integer("borderspacing", 2, 0, 1000);
    p.CellPadding = f.integer("padding", 1, 0, 1000);
    p.Width = f.length("width");
    if (f.has("align"))
        p.Alignment = parseAlign(f.text("align"), line);
    p.Color = f.color("color");
    if (f.has("valign"))
        p.VAlign = parseVAlign(f.text("valign"), line);
    return p;
}

TCellProps readCellProps(Fields& f)
{
    TCellProps p;
    p.RowSpan = f.integer("rowspan", 1, 1, 10000);
    p.ColSpan = f.integer("colspan", 1, 1, 10000);
    p.Color = f.color("color");
    p.BorderColor = f.color("bordercolor");
    if (f.has("valign"))
        p.VAlign = parseVAlign(f.text("valign"), f.line());
    p.Width = f.length("width");
    p.Height = f.integer("height", 0, 0, 100000);
    return p;
}

TPicture readPicture(Fields& f)
{
    const std::string format = f.text("format");
    const std::string data = f.text("data");
    if (data.empty())
        throw TRichTextError("picture without data", f.line());
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(data),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw TRichTextError("picture data is not valid base64", f.line());
    try {
        TPicture picture = TPicture::fromBytes(*decoded);
        if (!format.empty() && format != picture.format())
            throw TRichTextError("picture data is " + picture.format() + ", not " + format, f.line());
        return picture;
    } catch (const TRichTextError& e) {
        if (e.line() > 0)
            throw;
        throw TRichTextError(e.what(), f.line());
    }
}

/// A parsed document: what load() builds from.
struct Parsed {
    TStyleSheet styles;
    QColor background;
    TPicture backgroundPicture;
    bool rightToLeft = false;
    std::deque<TPicture> pictures;
    std::vector<TRichItem> items;
    std::vector<int> itemLines;
};

Parsed parse(const TStringList& lines)
{
    Parsed doc;
    if (lines.empty())
        throw TRichTextError("The rich text document is empty (no \"TessRichText\" line)");
    {
        const std::string& first = lines.front();
        const std::string prefix = std::string(kMagic) + " ";
        if (first.rfind(prefix, 0) != 0)
            throw TRichTextError("not a rich text document (the first line does not start with \"TessRichText\")", 1);
        int version = 0;
        const auto res = std::from_chars(first.data() + prefix.size(), first.data() + first.size(), version);
        if (res.ec != std::errc() || res.ptr != first.data() + first.size())
            throw TRichTextError("bad version number", 1);
        if (version > kVersion)
            throw TRichTextError("the document was written by a newer version (format " + std::to_string(version)
                                     + ", this program reads " + std::to_string(kVersion) + ")", 1);
        if (version < 1)
            throw TRichTextError("bad version number", 1);
    }
    bool inContent = false;
    bool ended = false;
    std::vector<std::pair<int, int>> tables; // (rows, columns) of the open tables
    std::vector<bool> cellOpen;
    long long cells = 0;
    auto item = [&](TRichItem it, int line) {
        it.Depth = static_cast<int>(tables.size());
        doc.items.push_back(std::move(it));
        doc.itemLines.push_back(line);
    };
    auto closeCell = [&](int line) {
        if (!cellOpen.empty() && cellOpen.back()) {
            TRichItem end;
            end.Kind = TItemKind::CellEnd;
            item(end, line);
            cellOpen.back() = false;
        }
    };
    auto needContent = [&](int line) {
        inContent = true;
        if (!tables.empty() && !cellOpen.back())
            throw TRichTextError("content inside a table must follow a \"cell\" line", line);
    };
    auto checkText = [&](int index, int line) {
        if (index >= static_cast<int>(doc.styles.TextStyles.size()))
            throw TRichTextError("text style " + std::to_string(index) + " does not exist", line);
    };
    auto checkPara = [&](int index, int line) {
        if (index >= static_cast<int>(doc.styles.ParaStyles.size()))
            throw TRichTextError("paragraph style " + std::to_string(index) + " does not exist", line);
    };

    for (std::size_t n = 1; n < lines.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        const std::string& text = lines[n];
        if (ended)
            throw TRichTextError("text after \"end\"", line);
        if (text.find_first_of("\r\n") != std::string::npos)
            throw TRichTextError("line break inside a line", line);
        std::vector<Token> tokens = tokenize(text, line);
        if (tokens.empty() || !tokens[0].key.empty() || tokens[0].quotedValue)
            throw TRichTextError("empty or damaged line", line);
        const std::string keyword = tokens[0].value;
        Fields f(std::move(tokens), line);
        auto styleLine = [&](const char* what) {
            if (inContent)
                throw TRichTextError(std::string(what) + " after the content", line);
        };

        if (keyword == "textstyle") {
            styleLine("text style");
            const int index = f.positionalInt(0, "style number", 0, 1 << 20);
            if (index != static_cast<int>(doc.styles.TextStyles.size()))
                throw TRichTextError("text style " + std::to_string(index) + " out of order", line);
            TTextStyle s;
            s.Name = f.positionalText(1, "style name");
            f.expectPositional(2);
            s.FontName = f.text("font", "Arial");
            s.Size = f.integer("size", 10, 1, 1638);
            s.Color = f.color("color");
            if (!s.Color.isValid())
                s.Color = QColor(0, 0, 0);
            s.BackColor = f.color("back");
            s.Bold = f.flag("bold");
            s.Italic = f.flag("italic");
            s.Underline = f.flag("underline");
            s.StrikeOut = f.flag("strikeout");
            s.Overline = f.flag("overline");
            s.Jump = f.flag("jump");
            s.Charset = f.integer("charset", kDefaultCharset, 0, 255);
            if (f.has("protect"))
                s.Protection = parseProtection(f.text("protect"), line);
            f.done();
            doc.styles.TextStyles.push_back(std::move(s));
        } else if (keyword == "parastyle") {
            styleLine("paragraph style");
            const int index = f.positionalInt(0, "style number", 0, 1 << 20);
            if (index != static_cast<int>(doc.styles.ParaStyles.size()))
                throw TRichTextError("paragraph style " + std::to_string(index) + " out of order", line);
            TParaStyle s;
            s.Name = f.positionalText(1, "style name");
            f.expectPositional(2);
            s.Alignment = parseAlign(f.text("align", "left"), line);
            s.LeftIndent = f.integer("left", 0, -10000, 10000);
            s.RightIndent = f.integer("right", 0, -10000, 10000);
            s.FirstIndent = f.integer("first", 0, -10000, 10000);
            s.SpaceBefore = f.integer("before", 0, 0, 10000);
            s.SpaceAfter = f.integer("after", 0, 0, 10000);
            s.Background = f.color("back");
            f.done();
            doc.styles.ParaStyles.push_back(std::move(s));
        } else if (keyword == "liststyle") {
            styleLine("list style");
            const int index = f.positionalInt(0, "list number", 0, 1 << 20);
            if (index != static_cast<int>(doc.styles.ListStyles.size()))
                throw TRichTextError("list style " + std::to_string(index) + " out of order", line);
            TListStyle s;
            s.Name = f.positionalText(1, "list name");
            f.expectPositional(2);
            f.done();
            doc.styles.ListStyles.push_back(std::move(s));
        } else if (keyword == "listlevel") {
            styleLine("list level");
            const int list = f.positionalInt(0, "list number", 0, 1 << 20);
            if (list >= static_cast<int>(doc.styles.ListStyles.size()))
                throw TRichTextError("list style " + std::to_string(list) + " does not exist", line);
            auto& levels = doc.styles.ListStyles[static_cast<std::size_t>(list)].Levels;
            const int level = f.positionalInt(1, "level number", 0, 100);
            if (level != static_cast<int>(levels.size()))
                throw TRichTextError("list level " + std::to_string(level) + " out of order", line);
            f.expectPositional(2);
            TListLevel lv;
            lv.Kind = parseMarker(f.text("kind", "disc"), line);
            lv.FontName = f.text("font", "Arial");
            lv.FontSize = f.integer("size", 10, 1, 1638);
            lv.Charset = f.integer("charset", kDefaultCharset, 0, 255);
            lv.BulletText = f.text("bullet");
            lv.Format = f.text("format");
            lv.MarkerIndent = f.integer("marker", 0, -10000, 10000);
            lv.LeftIndent = f.integer("left", 0, -10000, 10000);
            lv.FirstIndent = f.integer("first", 0, -10000, 10000);
            f.done();
            levels.push_back(std::move(lv));
        } else if (keyword == "background") {
            styleLine("background");
            f.expectPositional(0);
            doc.background = f.color("color");
            if (f.has("data"))
                doc.backgroundPicture = readPicture(f);
            f.done();
        } else if (keyword == "direction") {
            styleLine("direction");
            f.expectPositional(0);
            if (!f.flag("rtl"))
                throw TRichTextError("unknown direction", line);
            f.done();
            doc.rightToLeft = true;
        } else if (keyword == "pagebreak") {
            needContent(line);
            f.expectPositional(0);
            f.done();
            TRichItem it;
            it.Kind = TItemKind::PageBreak;
            item(it, line);
        } else if (keyword == "para") {
            needContent(line);
            TRichItem it;
            it.Kind = TItemKind::Paragraph;
            it.ParaStyle = f.positionalInt(0, "paragraph style", 0, 1 << 20);
            checkPara(it.ParaStyle, line);
            f.expectPositional(1);
            f.done();
            item(it, line);
        } else if (keyword == "text") {
            needContent(line);
            TRichItem it;
            it.Kind = TItemKind::Text;
            it.TextStyle = f.positionalInt(0, "text style", 0, 1 << 20);
            checkText(it.TextStyle, line);
            it.Text = f.positionalText(1, "text");
            f.expectPositional(2);
            it.Tag = f.text("tag");
            f.done();
            item(it, line);
        } else if (keyword == "picture") {
            needContent(line);
            f.expectPositional(0);
            TRichItem it;
            it.Kind = TItemKind::Picture;
            it.PictureOptions.Name = f.text("name");
            it.PictureOptions.Tag = f.text("tag");
            it.Tag = it.PictureOptions.Tag;
            it.PictureOptions.Width = f.integer("width", 0, 0, 100000);
            it.PictureOptions.Height = f.integer("height", 0, 0, 100000);
            it.PictureOptions.Spacing = f.integer("spacing", 0, 0, 10000);
            doc.pictures.push_back(readPicture(f));
            it.Picture = &doc.pictures.back();
            f.done();
            item(it, line);
        } else if (keyword == "checkpoint") {
            needContent(line);
            TRichItem it;
            it.Kind = TItemKind::Checkpoint;
            it.Text = f.positionalText(0, "checkpoint name");
            f.expectPositional(1);
            f.done();
            item(it, line);
        } else if (keyword == "marker") {
            needContent(line);
            f.expectPositional(0);
            TRichItem it;
            it.Kind = TItemKind::ListMarker;
            it.ListStyle = f.integer("list", 0, 0, 1 << 20);
            if (it.ListStyle >= static_cast<int>(doc.styles.ListStyles.size()))
                throw TRichTextError("list style " + std::to_string(it.ListStyle) + " does not exist", line);
            it.ListLevel = f.integer("level", 0, 0, 100);
            it.ListStart = f.integer("start", 0, 0, 1 << 30);
            f.done();
            if (doc.items.empty() || doc.items.back().Kind != TItemKind::Paragraph)
                throw TRichTextError("a list marker must follow its \"para\" line", line);
            item(it, line);
        } else if (keyword == "hr") {
            needContent(line);
            TRichItem it;
            it.Kind = TItemKind::HorizontalLine;
            it.ParaStyle = f.positionalInt(0, "paragraph style", 0, 1 << 20);
            checkPara(it.ParaStyle, line);
            f.expectPositional(1);
            it.RuleColor = f.color("color");
            it.RuleWidth = f.integer("width", 1, 0, 1000);
            f.done();
            item(it, line);
        } else if (keyword == "table") {
            needContent(line);
            f.expectPositional(0);
            TRichItem it;
            it.Kind = TItemKind::TableStart;
            it.Rows = f.integer("rows", 0, 1, kMaxTableCells);
            it.Columns = f.integer("cols", 0, 1, kMaxTableCells);
            cells += static_cast<long long>(it.Rows) * it.Columns;
            if (cells > kMaxTableCells)
                throw TRichTextError("tables with more than " + std::to_string(kMaxTableCells) + " cells", line);
            if (tables.size() >= 20)
                throw TRichTextError("tables nested too deep", line);
            it.Table = readTableProps(f);
            f.done();
            item(it, line);
            tables.emplace_back(it.Rows, it.Columns);
            cellOpen.push_back(false);
        } else if (keyword == "cell") {
            if (tables.empty())
                throw TRichTextError("\"cell\" outside a table", line);
            closeCell(line);
            TRichItem it;
            it.Kind = TItemKind::CellStart;
            it.Row = f.positionalInt(0, "row", 0, tables.back().first - 1);
            it.Column = f.positionalInt(1, "column", 0, tables.back().second - 1);
            f.expectPositional(2);
            it.Cell = readCellProps(f);
            f.done();
            doc.items.push_back(it);
            doc.itemLines.push_back(line);
            doc.items.back().Depth = static_cast<int>(tables.size()) - 1;
            cellOpen.back() = true;
        } else if (keyword == "endtable") {
            if (tables.empty())
                throw TRichTextError("\"endtable\" without a table", line);
            f.expectPositional(0);
            f.done();
            closeCell(line);
            tables.pop_back();
            cellOpen.pop_back();
            TRichItem it;
            it.Kind = TItemKind::TableEnd;
            item(it, line);
        } else if (keyword == "end") {
            f.expectPositional(0);
            f.done();
            if (!tables.empty())
                throw TRichTextError("a table is not closed", line);
            ended = true;
        } else {
            throw TRichTextError("unknown line \"" + keyword + "\"", line);
        }
    }
    if (!ended)
        throw TRichTextError("the document is cut short (no \"end\" line)", static_cast<int>(lines.size()));
    return doc;
}

} // namespace

// ---- Table and cell properties as text -------------------------------------------------------

std::string tablePropsToString(const TTableProps& props)
{
    LineWriter w("");
    writeTableProps(w, props);
    return std::move(w).str();
}

std::string cellPropsToString(const TCellProps& props)
{
    LineWriter w("");
    writeCellProps(w, props);
    return std::move(w).str();
}

TTableProps parseTableProps(const std::string& text)
{
    Fields f(tokenize("table" + text, 0), 0);
    TTableProps p = readTableProps(f);
    f.done();
    return p;
}

TCellProps parseCellProps(const std::string& text)
{
    Fields f(tokenize("cell" + text, 0), 0);
    TCellProps p = readCellProps(f);
    f.done();
    return p;
}

// ---- save / load -------------------------------------------------------------------------------

TStringList TRichDocument::save()
{
    adoptPastedFormats();
    TStringList out;
    out.emplace_back(); // the first line, once the version is known
    int version = 1;
    auto put = [&](LineWriter& w) {
        version = std::max(version, w.version());
        out.push_back(std::move(w).str());
    };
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
    const TStyleSheet& sheet = incomplete ? completed : *m_styles;
    for (std::size_t i = 0; i < sheet.TextStyles.size(); ++i) {
        const TTextStyle& s = sheet.TextStyles[i];
        LineWriter w("textstyle");
        w.num(static_cast<int>(i)).text(s.Name).fieldText("font", s.FontName).field("size", s.Size);
        w.color("color", s.Color).color("back", s.BackColor);
        w.flag("bold", s.Bold).flag("italic", s.Italic).flag("underline", s.Underline);
        w.flag("strikeout", s.StrikeOut).flag("overline", s.Overline).flag("jump", s.Jump);
        w.field("charset", s.Charset);
        if (s.Protection)
            w.field("protect", protectionText(s.Protection));
        put(w);
    }
    for (std::size_t i = 0; i < sheet.ParaStyles.size(); ++i) {
        const TParaStyle& s = sheet.ParaStyles[i];
        LineWriter w("parastyle");
        w.num(static_cast<int>(i)).text(s.Name).field("align", alignName(s.Alignment));
        w.nonZero("left", s.LeftIndent).nonZero("right", s.RightIndent).nonZero("first", s.FirstIndent);
        w.nonZero("before", s.SpaceBefore).nonZero("after", s.SpaceAfter).color("back", s.Background);
        put(w);
    }
    for (std::size_t i = 0; i < sheet.ListStyles.size(); ++i) {
        const TListStyle& s = sheet.ListStyles[i];
        LineWriter list("liststyle");
        list.num(static_cast<int>(i)).text(s.Name);
        put(list);
        for (std::size_t l = 0; l < s.Levels.size(); ++l) {
            const TListLevel& lv = s.Levels[l];
            LineWriter w("listlevel");
            w.num(static_cast<int>(i)).num(static_cast<int>(l)).field("kind", markerName(lv.Kind));
            w.fieldText("font", lv.FontName).field("size", lv.FontSize).field("charset", lv.Charset);
            w.field("marker", lv.MarkerIndent).field("left", lv.LeftIndent).field("first", lv.FirstIndent);
            if (!lv.BulletText.empty())
                w.fieldText("bullet", lv.BulletText);
            if (!lv.Format.empty())
                w.fieldText("format", lv.Format);
            put(w);
        }
    }
    if (m_background.isValid() || !m_backgroundPicture.isNull()) {
        LineWriter w("background");
        w.color("color", m_background);
        if (!m_backgroundPicture.isNull())
            w.field("format", m_backgroundPicture.format())
                .field("data", m_backgroundPicture.bytes().toBase64().toStdString());
        put(w);
    }
    if (m_rightToLeft)
        out.push_back("direction rtl");

    forEachItem([&](const TRichItem& it) {
        switch (it.Kind) {
        case TItemKind::PageBreak:
            out.push_back("pagebreak");
            break;
        case TItemKind::Paragraph:
            out.push_back("para " + std::to_string(it.ParaStyle));
            break;
        case TItemKind::Text: {
            LineWriter w("text");
            w.num(it.TextStyle);
            if (!it.Tag.empty())
                w.fieldText("tag", it.Tag);
            w.text(it.Text);
            put(w);
            break;
        }
        case TItemKind::Picture: {
            LineWriter w("picture");
            const TPictureOptions& o = it.PictureOptions;
            if (!o.Name.empty())
                w.fieldText("name", o.Name);
            if (!it.Tag.empty())
                w.fieldText("tag", it.Tag);
            w.nonZero("width", o.Width).nonZero("height", o.Height).nonZero("spacing", o.Spacing);
            const QByteArray data = it.Picture->bytes().toBase64();
            w.field("format", it.Picture->format()).field("data", std::string(data.constData(), static_cast<std::size_t>(data.size())));
            put(w);
            break;
        }
        case TItemKind::Checkpoint: {
            LineWriter w("checkpoint");
            put(w.text(it.Text));
            break;
        }
        case TItemKind::ListMarker: {
            LineWriter w("marker");
            w.field("list", it.ListStyle).field("level", it.ListLevel).nonZero("start", it.ListStart);
            put(w);
            break;
        }
        case TItemKind::HorizontalLine: {
            LineWriter w("hr");
            w.num(it.ParaStyle).color("color", it.RuleColor);
            if (it.RuleWidth != 1)
                w.field("width", it.RuleWidth);
            put(w);
            break;
        }
        case TItemKind::TableStart: {
            LineWriter w("table");
            w.field("rows", it.Rows).field("cols", it.Columns);
            writeTableProps(w, it.Table);
            put(w);
            break;
        }
        case TItemKind::CellStart: {
            LineWriter w("cell");
            w.num(it.Row).num(it.Column);
            writeCellProps(w, it.Cell);
            put(w);
            break;
        }
        case TItemKind::CellEnd:
            break;
        case TItemKind::TableEnd:
            out.push_back("endtable");
            break;
        }
    });
    out.push_back("end");
    out.front() = std::string(kMagic) + " " + std::to_string(version);
    return out;
}

void TRichDocument::load(const TStringList& lines)
{
    TBuildScope scope(*d);
    Parsed parsed;
    try {
        parsed = parse(lines);
    } catch (const TRichTextError&) {
        clear();
        throw;
    }
    TStyleSheet previous = *m_styles;
    *m_styles = std::move(parsed.styles);
    m_background = parsed.background;
    m_backgroundPicture = parsed.backgroundPicture;
    m_rightToLeft = parsed.rightToLeft;
    clear();
    std::size_t i = 0;
    try {
        TItemSink sink(*this, {});
        for (; i < parsed.items.size(); ++i)
            sink.put(parsed.items[i]);
        sink.finish();
    } catch (const TRichTextError& e) {
        *m_styles = std::move(previous);
        clear();
        if (e.line() > 0 || i >= parsed.itemLines.size())
            throw;
        throw TRichTextError(e.what(), parsed.itemLines[i]);
    }
}

} // namespace tess
