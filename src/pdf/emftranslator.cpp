#include "pdf/emftranslator.h"

#include "pdf/dibimage.h"
#include "pdf/emfformat.h"
#include "pdf/pdftext.h"
#include "pdf/tessfont.h"
#include "pdf/tessimage.h"
#include "pdf/truetypefamilies.h"
#include "platform/codepage.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace tess {

namespace {

using emf::Record;
using emf::Span;

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

struct FontState {
    std::string name = "Arial";  ///< face name in the ANSI code page
    int size = 8;                ///< whole points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    std::uint32_t colour = 0;    ///< black
    std::int32_t height = -11;   ///< the font record's height, pixels (negative: em height)
};

struct PenState {
    std::uint32_t colour = 0;
    std::int32_t width = 1;
    PenStyle style = PenStyle::Solid;
};

struct BrushState {
    std::uint32_t colour = 0xFFFFFF;
    bool hollow = false;  ///< only used by the shapes the recorder adds (ellipse, polygon)
};

constexpr std::uint32_t kWhite = 0xFFFFFF;

/// A saved state (EMR_SAVEDC).
struct TVars {
    FontState font;
    PenState pen;
    BrushState brush;
    std::uint32_t background = kWhite;
    TPointL viewport;
};

/// A logical font as created by EMR_EXTCREATEFONTINDIRECTW, in 8-bit form.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    std::string faceName;
};

/// One entry of the handle table.
struct TGDIOBJ {
    std::uint32_t slot = 0;
    int kind = 0;  ///< 1 pen, 2 brush, 6 font
    PenState pen;
    BrushState brush;
    LogFont font;
};

constexpr int kPen = 1;
constexpr int kBrush = 2;
constexpr int kFont = 6;

/// Windows' multiply-divide: a * b / c rounded half away from zero.
std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    std::int64_t n = a * b;
    std::int64_t q = (std::llabs(n) + c / 2) / c;
    return n < 0 ? -q : q;
}

PenStyle penStyleOf(std::uint32_t style)
{
    switch (style & emf::PS_STYLE_MASK) {
    case emf::PS_SOLID:
    case emf::PS_INSIDEFRAME: return PenStyle::Solid;
    case emf::PS_DASH: return PenStyle::Dash;
    case emf::PS_DOT: return PenStyle::Dot;
    case emf::PS_DASHDOT: return PenStyle::DashDot;
    case emf::PS_DASHDOTDOT: return PenStyle::DashDotDot;
    default: return PenStyle::Clear;
    }
}

class Translator {
public:
    explicit Translator(TTranslationTarget& target) : m_t(target) {}

    void run(Span data);

private:
    void dispatch(const Record& r);

    // state
    void saveState();
    void restoreState();
    void createPen(Span r);
    void createBrush(Span r);
    void createFont(Span r);
    void selectObject(std::uint32_t index);
    void deleteObject(std::uint32_t index);

    // drawing
    void lineTo(Span r);
    void rectangle(Span r);
    void bitBlt(Span r);
    void placeBitmap(const Record& r);
    void text(const Record& r);
    void ellipse(Span r);
    void polygon(const Record& r);

    std::string penText() const;
    double px(double x) const { return (x + m_t.viewportOrigin.x) / kDeviceScale; }
    double py(double y) const { return m_t.pageHeight - (y + m_t.viewportOrigin.y) / kDeviceScale; }
    double bx(double x) const { return x / kDeviceScale; }
    double by(double y) const { return m_t.pageHeight - y / kDeviceScale; }
    void add(std::string line) { m_t.lines.push_back(std::move(line)); }
    TTessFont& fontRecord(int& index);

    TTranslationTarget& m_t;
    FontState m_font;
    PenState m_pen;
    BrushState m_brush;
    std::uint32_t m_background = kWhite;
    std::vector<TGDIOBJ> m_handles;
    std::vector<TVars> m_saved;
    bool m_evenOdd = true;  ///< polygon fill rule
};

void Translator::run(Span data)
{
    emf::RecordReader reader(data);
    Record header;
    if (!reader.next(header) || header.type != emf::EMR_HEADER)
        return;
    const std::uint32_t count = header.bytes.u32(emf::header::nRecords);
    Record record;
    for (std::uint32_t i = 1; i < count && reader.next(record); ++i)
        dispatch(record);
}

void Translator::dispatch(const Record& r)
{
    const Span& b = r.bytes;
    switch (r.type) {
    case emf::EMR_SETVIEWPORTORGEX:
        if (b.fits(0, emf::point::size))
            m_t.viewportOrigin = {b.i32(emf::point::x), b.i32(emf::point::y)};
        break;
    case emf::EMR_SETTEXTCOLOR:
        if (b.fits(0, emf::single::size))
            m_font.colour = b.u32(emf::single::value);
        break;
    case emf::EMR_SETBKCOLOR:
        if (b.fits(0, emf::single::size))
            m_background = b.u32(emf::single::value);
        break;
    case emf::EMR_MOVETOEX:
        if (b.fits(0, emf::point::size))
            m_t.currentPosition = {b.i32(emf::point::x), b.i32(emf::point::y)};
        break;
    case emf::EMR_SAVEDC: saveState(); break;
    case emf::EMR_RESTOREDC: restoreState(); break;
    case emf::EMR_SETPOLYFILLMODE:
        if (b.fits(0, emf::single::size))
            m_evenOdd = b.u32(emf::single::value) == emf::ALTERNATE;
        break;
    case emf::EMR_SELECTOBJECT:
        if (b.fits(0, emf::single::size))
            selectObject(b.u32(emf::single::value));
        break;
    case emf::EMR_CREATEPEN: createPen(b); break;
    case emf::EMR_CREATEBRUSHINDIRECT: createBrush(b); break;
    case emf::EMR_DELETEOBJECT:
        if (b.fits(0, emf::single::size))
            deleteObject(b.u32(emf::single::value));
        break;
    case emf::EMR_RECTANGLE: rectangle(b); break;
    case emf::EMR_LINETO: lineTo(b); break;
    case emf::EMR_BITBLT: bitBlt(b); break;
    case emf::EMR_STRETCHBLT:
    case emf::EMR_SETDIBITSTODEVICE:
    case emf::EMR_STRETCHDIBITS: placeBitmap(r); break;
    case emf::EMR_EXTCREATEFONTINDIRECTW: createFont(b); break;
    case emf::EMR_EXTTEXTOUTA:
    case emf::EMR_EXTTEXTOUTW: text(r); break;
    // Shapes the rich text layer draws through our recorder (disc bullets, list markers,
    // filled paths), drawn so that nothing of a page is lost.
    case emf::EMR_ELLIPSE: ellipse(b); break;
    case emf::EMR_POLYGON:
    case emf::EMR_POLYGON16:
    case emf::EMR_POLYLINE:
    case emf::EMR_POLYLINE16: polygon(r); break;
    default: break;
    }
}

void Translator::saveState()
{
    m_saved.push_back(TVars{m_font, m_pen, m_brush, m_background, m_t.viewportOrigin});
}

void Translator::restoreState()
{
    if (m_saved.empty())
        return;
    const TVars& v = m_saved.back();
    m_font = v.font;
    m_pen = v.pen;
    m_brush = v.brush;
    m_background = v.background;
    m_t.viewportOrigin = v.viewport;
    m_saved.pop_back();
}

void Translator::createPen(Span r)
{
    namespace f = emf::createpen;
    if (!r.fits(0, f::size))
        return;
    TGDIOBJ entry;
    entry.slot = r.u32(f::ihPen);
    entry.kind = kPen;
    entry.pen.style = penStyleOf(r.u32(f::lopnStyle));
    entry.pen.width = r.i32(f::lopnWidthX);
    entry.pen.colour = r.u32(f::lopnColor) & 0xFFFFFF;
    m_handles.push_back(std::move(entry));
}

void Translator::createBrush(Span r)
{
    namespace f = emf::createbrush;
    if (!r.fits(0, f::size))
        return;
    TGDIOBJ entry;
    entry.slot = r.u32(f::ihBrush);
    entry.kind = kBrush;
    entry.brush.colour = r.u32(f::lbColor) & 0xFFFFFF;
    entry.brush.hollow = r.u32(f::lbStyle) == emf::BS_NULL;
    m_handles.push_back(std::move(entry));
}

void Translator::createFont(Span r)
{
    namespace f = emf::font;
    if (!r.fits(0, f::size))
        return;
    TGDIOBJ entry;
    entry.slot = r.u32(f::ihFont);
    entry.kind = kFont;
    LogFont& lf = entry.font;
    lf.height = r.i32(f::lfHeight);
    lf.weight = r.i32(f::lfWeight);
    lf.italic = r.u8(f::lfItalic) != 0;
    lf.underline = r.u8(f::lfUnderline) != 0;
    lf.strikeOut = r.u8(f::lfStrikeOut) != 0;
    lf.charset = r.u8(f::lfCharSet);
    if (lf.charset == emf::DEFAULT_CHARSET)
        lf.charset = emf::ANSI_CHARSET;
    std::u16string face = r.utf16(f::lfFaceName, f::faceNameUnits);
    face = face.substr(0, face.find(u'\0'));
    lf.faceName = utf16ToCodePage(face, kAnsiCodePage, f::faceNameUnits);
    if (lf.charset != emf::SYMBOL_CHARSET &&
        !m_t.families.contains(QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()))))
        lf.faceName = "Arial";
    m_handles.push_back(std::move(entry));
}

void Translator::selectObject(std::uint32_t index)
{
    if (index & emf::STOCK_OBJECT_FLAG) {
        switch (index & ~emf::STOCK_OBJECT_FLAG) {
        case emf::WHITE_BRUSH: m_brush = {kWhite, false}; break;
        case emf::LTGRAY_BRUSH: m_brush = {emf::rgb(192, 192, 192), false}; break;
        case emf::GRAY_BRUSH:
        case emf::DKGRAY_BRUSH: m_brush = {emf::rgb(128, 128, 128), false}; break;
        case emf::BLACK_BRUSH: m_brush = {0, false}; break;
        case emf::NULL_BRUSH: m_brush.hollow = true; break;
        case emf::OEM_FIXED_FONT:
        case emf::ANSI_FIXED_FONT:
        case emf::ANSI_VAR_FONT:
        case emf::SYSTEM_FONT:
        case emf::DEVICE_DEFAULT_FONT:
        case emf::DEFAULT_GUI_FONT: m_font.name = "Arial"; break;
        default: break;
        }
        return;
    }
    for (const TGDIOBJ& entry : m_handles) {
        if (entry.slot != index)
            continue;
        switch (entry.kind) {
        case kPen: m_pen = entry.pen; break;
        case kBrush: m_brush = entry.brush; break;
        case kFont: {
            const LogFont& lf = entry.font;
            m_font.name = lf.faceName;
            m_font.charset = lf.charset;
            m_font.size = static_cast<int>(std::llabs(mulDiv(lf.height, 72, kCanvasDpi)));
            m_font.bold = lf.weight >= 600;
            m_font.italic = lf.italic;
            m_font.underline = lf.underline;
            m_font.strikeOut = lf.strikeOut;
            m_font.height = lf.height;
            break;
        }
        default: break;
        }
        return;
    }
}

void Translator::deleteObject(std::uint32_t index)
{
    for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
        if (it->slot == index) {
            m_handles.erase(it);
            return;
        }
    }
}

std::string Translator::penText() const
{
    std::string text;
    switch (m_pen.style) {
    case PenStyle::Solid: text = "[] 0 d"; break;
    case PenStyle::Dash: text = "[8] 0 d"; break;
    case PenStyle::Dot: text = "[1 4] 0 d"; break;
    case PenStyle::DashDot: text = "[8 6 1 6] 0 d"; break;
    case PenStyle::DashDotDot: text = "[10 14 1 4] 0 d"; break;
    case PenStyle::Clear: break;
    }
    return text + ' ' + pdf::number(m_pen.width / kDeviceScale) + " w " + pdf::colour(m_pen.colour) +
           " RG ";
}

void Translator::lineTo(Span r)
{
    if (!r.fits(0, emf::point::size))
        return;
    const TPointL to{r.i32(emf::point::x), r.i32(emf::point::y)};
    const TPointL& from = m_t.currentPosition;
    add(penText() + pdf::number(px(from.x)) + ' ' + pdf::number(py(from.y)) + " m " +
        pdf::number(px(to.x)) + ' ' + pdf::number(py(to.y)) + " l s");
    m_t.currentPosition = to;
}

void Translator::rectangle(Span r)
{
    namespace f = emf::box;
    if (!r.fits(0, f::size))
        return;
    const double left = px(r.i32(f::left));
    const double top = py(r.i32(f::top));
    const double right = px(r.i32(f::right));
    const double bottom = py(r.i32(f::bottom));
    add(penText() + ' ' + pdf::number(left) + ' ' + pdf::number(top) + ' ' +
        pdf::number(right - left) + ' ' + pdf::number(bottom - top) + " re s");
}

void Translator::bitBlt(Span r)
{
    namespace f = emf::bitblt;
    if (!r.fits(0, f::size))
        return;
    // rclBounds includes its right and bottom edges: a one-pixel-wide fill (a table border)
    // has right == left and still covers one pixel.
    const double left = bx(r.i32(f::rclBounds));
    const double top = by(r.i32(f::rclBounds + 4));
    const double right = bx(static_cast<double>(r.i32(f::rclBounds + 8)) + 1);
    const double bottom = by(static_cast<double>(r.i32(f::rclBounds + 12)) + 1);
    add(pdf::colour(m_brush.colour) + " rg " + pdf::number(left) + ' ' + pdf::number(top) + ' ' +
        pdf::number(right - left) + ' ' + pdf::number(bottom - top) + " re f");
}

void Translator::placeBitmap(const Record& rec)
{
    const Span& r = rec.bytes;
    std::uint32_t offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    std::int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    int maxRows = -1;
    std::size_t boundsAt = 8;
    if (rec.type == emf::EMR_STRETCHDIBITS) {
        namespace f = emf::stretchdibits;
        if (!r.fits(0, f::size))
            return;
        xSrc = r.i32(f::xSrc), ySrc = r.i32(f::ySrc), cxSrc = r.i32(f::cxSrc), cySrc = r.i32(f::cySrc);
        offBmi = r.u32(f::offBmiSrc), cbBmi = r.u32(f::cbBmiSrc);
        offBits = r.u32(f::offBitsSrc), cbBits = r.u32(f::cbBitsSrc);
    } else if (rec.type == emf::EMR_STRETCHBLT) {
        namespace f = emf::bitblt;
        if (!r.fits(0, f::stretchSize))
            return;
        xSrc = r.i32(f::xSrc), ySrc = r.i32(f::ySrc), cxSrc = r.i32(f::cxSrc), cySrc = r.i32(f::cySrc);
        offBmi = r.u32(f::offBmiSrc), cbBmi = r.u32(f::cbBmiSrc);
        offBits = r.u32(f::offBitsSrc), cbBits = r.u32(f::cbBitsSrc);
    } else {
        namespace f = emf::setdibits;
        if (!r.fits(0, f::size))
            return;
        xSrc = r.i32(f::xSrc), ySrc = r.i32(f::ySrc), cxSrc = r.i32(f::cxSrc), cySrc = r.i32(f::cySrc);
        offBmi = r.u32(f::offBmiSrc), cbBmi = r.u32(f::cbBmiSrc);
        offBits = r.u32(f::offBitsSrc), cbBits = r.u32(f::cbBitsSrc);
        maxRows = static_cast<int>(std::min<std::uint32_t>(r.u32(f::cScans), 1u << 30));
    }
    // A record without a bitmap, or with one outside the record, is skipped.
    if (cbBmi == 0 || cbBits == 0 || !r.fits(offBmi, cbBmi) || !r.fits(offBits, cbBits))
        return;
    if (cxSrc <= 0 || cySrc <= 0 ||
        static_cast<long long>(cxSrc) * cySrc > kMaxDibPixels)
        return;
    QImage dib = decodeDib(r.sub(offBmi, cbBmi), r.sub(offBits, cbBits), maxRows);
    if (dib.isNull())
        return;
    // The source rectangle of a bottom-up bitmap counts its y from the bottom row.
    if (r.sub(offBmi, cbBmi).u32(0) >= 40 && r.sub(offBmi, cbBmi).i32(8) > 0)
        ySrc = dib.height() - ySrc - cySrc;
    QImage bitmap(cxSrc, cySrc, QImage::Format_RGB32);
    if (bitmap.isNull())
        return;
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        painter.drawImage(QPoint(0, 0), dib, QRect(xSrc, ySrc, cxSrc, cySrc));
    }
    m_t.images.push_back(std::make_unique<TTessImage>(bitmap, m_t.jpegQuality));
    const std::size_t k = m_t.images.size();

    // rclBounds includes its right and bottom edges.
    const double left = r.i32(boundsAt);
    const double top = r.i32(boundsAt + 4);
    const double w = (static_cast<double>(r.i32(boundsAt + 8)) + 1 - left) / kDeviceScale;
    const double h = (static_cast<double>(r.i32(boundsAt + 12)) + 1 - top) / kDeviceScale;
    const double x = left / kDeviceScale;
    const double y = m_t.pageHeight - top / kDeviceScale - h;
    add("q " + pdf::number(w) + " 0 0 " + pdf::number(h) + ' ' + pdf::number(x) + ' ' +
        pdf::number(y) + " cm /x" + std::to_string(k) + " Do Q");
}

TTessFont& Translator::fontRecord(int& index)
{
    auto& fonts = m_t.fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const TTessFont& f = *fonts[i];
        if (f.name() == m_font.name && f.bold() == m_font.bold && f.italic() == m_font.italic &&
            f.charset() == m_font.charset) {
            index = static_cast<int>(i) + 1;
            return *fonts[i];
        }
    }
    fonts.push_back(std::make_unique<TTessFont>(m_font.name, m_font.charset, m_font.bold, m_font.italic));
    index = static_cast<int>(fonts.size());
    return *fonts.back();
}

void Translator::text(const Record& rec)
{
    namespace f = emf::exttextout;
    const Span& r = rec.bytes;
    if (!r.fits(0, f::offDx))
        return;
    const std::int32_t nChars = r.i32(f::nChars);
    if (nChars < 1)
        return;
    const std::uint32_t offString = r.u32(f::offString);
    const std::size_t count = static_cast<std::size_t>(nChars);

    // 1. The text as 8-bit characters.
    std::string text;
    if (rec.type == emf::EMR_EXTTEXTOUTA) {
        if (!r.fits(offString, count))
            return;
        for (std::size_t i = 0; i < count; ++i) {
            char c = static_cast<char>(r.u8(offString + i));
            if (c == '\0')
                break;
            text += c;
        }
    } else {
        if (count > r.size() / 2 || !r.fits(offString, count * 2))
            return;
        std::u16string wide = r.utf16(offString, count);
        if (m_font.charset == emf::SYMBOL_CHARSET) {
            // Symbol fonts take their codes from the low byte (U+F0B7 is code 0xB7).
            for (char16_t u : wide)
                text += static_cast<char>(u & 0xFF);
        } else {
            text = utf16ToCodePage(wide, pdfCodePageOfCharset(m_font.charset), count);
        }
    }

    // 2. Glyph-index output of blanks and digits back to text.
    bool onlyBlanks = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32)
            onlyBlanks = false;
    if (onlyBlanks) {
        for (char& c : text) {
            if (c == 3)
                c = ' ';
            else if (c >= 19 && c <= 28)
                c = static_cast<char>(c + 29);
        }
    }
    if (text.empty())
        return;

    // 3. The font record, the measured width W and the width-table width M.
    int k = 0;
    TTessFont& font = fontRecord(k);
    double emPixels = std::abs(static_cast<double>(m_font.height));
    if (m_font.height > 0 && font.metrics().Height > 0)
        emPixels = m_font.height * 1000.0 / font.metrics().Height;
    double w = 0;
    long long m = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        w += font.advance(c);
        m += std::llround(m_font.size * static_cast<double>(font.widths()[c]) * kDeviceScale);
        font.markUsed(c);
    }
    w = w * emPixels / 1000.0;
    const double mPixels = m / 1000.0;
    const double tc = nChars == 1 ? 0.0 : (w - mPixels) / nChars / kDeviceScale;

    const double x = r.i32(f::rclBounds) / kDeviceScale;
    const double y = m_t.pageHeight - r.i32(f::rclBounds + 4) / kDeviceScale -
                     m_font.size * font.baselineFactor();
    add("BT " + pdf::number(x) + ' ' + pdf::number(y) + " Td /TT" + std::to_string(k) + ' ' +
        std::to_string(m_font.size) + " Tf " + pdf::colour(m_background) + " RG " +
        pdf::colour(m_font.colour) + " rg " + pdf::number(tc) + " Tc (" + pdf::escapeString(text) +
        ") Tj ET");

    auto decoration = [&](double yLine, double endX) {
        add(pdf::number(1 / kDeviceScale) + " w [] 0 d " + pdf::colour(m_font.colour) + " RG " +
            pdf::number(x) + ' ' + pdf::number(yLine) + " m " + pdf::number(endX) + ' ' +
            pdf::number(yLine) + " l S");
    };
    if (m_font.underline)
        decoration(y - 2, x + w * 72 / kCanvasDpi);
    if (m_font.strikeOut)
        decoration(y + 2, x + mPixels * 72 / kCanvasDpi);
}

void Translator::ellipse(Span r)
{
    namespace f = emf::box;
    if (!r.fits(0, f::size))
        return;
    const double left = px(r.i32(f::left));
    const double top = py(r.i32(f::top));
    const double right = px(r.i32(f::right));
    const double bottom = py(r.i32(f::bottom));
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (top - bottom) / 2;
    constexpr double kappa = 0.5522847498;
    const double ox = rx * kappa, oy = ry * kappa;
    auto n = [](double v) { return pdf::number(v); };
    std::string path = n(cx + rx) + ' ' + n(cy) + " m " +
                       n(cx + rx) + ' ' + n(cy + oy) + ' ' + n(cx + ox) + ' ' + n(cy + ry) + ' ' + n(cx) + ' ' + n(cy + ry) + " c " +
                       n(cx - ox) + ' ' + n(cy + ry) + ' ' + n(cx - rx) + ' ' + n(cy + oy) + ' ' + n(cx - rx) + ' ' + n(cy) + " c " +
                       n(cx - rx) + ' ' + n(cy - oy) + ' ' + n(cx - ox) + ' ' + n(cy - ry) + ' ' + n(cx) + ' ' + n(cy - ry) + " c " +
                       n(cx + ox) + ' ' + n(cy - ry) + ' ' + n(cx + rx) + ' ' + n(cy - oy) + ' ' + n(cx + rx) + ' ' + n(cy) + " c";
    const bool fill = !m_brush.hollow;
    const bool stroke = m_pen.style != PenStyle::Clear;
    if (!fill && !stroke)
        return;
    std::string line;
    if (stroke)
        line += penText();
    if (fill)
        line += pdf::colour(m_brush.colour) + " rg ";
    add(line + path + (fill && stroke ? " b" : fill ? " f" : " s"));
}

void Translator::polygon(const Record& rec)
{
    namespace f = emf::poly;
    const Span& r = rec.bytes;
    if (!r.fits(0, f::points))
        return;
    const bool small = rec.type == emf::EMR_POLYGON16 || rec.type == emf::EMR_POLYLINE16;
    const bool closed = rec.type == emf::EMR_POLYGON16 || rec.type == emf::EMR_POLYGON;
    const std::size_t pointSize = small ? 4 : 8;
    const std::uint32_t count = r.u32(f::count);
    if (count < 2 || count > r.size() / pointSize || !r.fits(f::points, count * pointSize))
        return;
    const bool fill = closed && !m_brush.hollow;
    const bool stroke = m_pen.style != PenStyle::Clear;
    if (!fill && !stroke)
        return;
    std::string line;
    if (stroke)
        line += penText();
    if (fill)
        line += pdf::colour(m_brush.colour) + " rg ";
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = f::points + i * pointSize;
        const double x = small ? r.i16(at) : r.i32(at);
        const double y = small ? r.i16(at + 2) : r.i32(at + 4);
        line += pdf::number(px(x)) + ' ' + pdf::number(py(y)) + (i == 0 ? " m " : " l ");
    }
    if (closed)
        line += std::string(fill && stroke ? "b" : fill ? "f" : "s") + (fill && m_evenOdd ? "*" : "");
    else
        line += "S";
    add(std::move(line));
}

} // namespace

void translateMetafile(const std::uint8_t* data, std::size_t size, TTranslationTarget& target)
{
    Translator translator(target);
    translator.run(Span(data, size));
}

} // namespace tess
