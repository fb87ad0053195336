#include "pdf/tessfont.h"

#include "pdf/pdftext.h"
#include "platform/codepage.h"

#include <QFont>
#include <QRawFont>
#include <QString>

#include <cmath>

namespace tess {

namespace {

constexpr int kEm = 1000;

std::int16_t readInt16(const QByteArray& table, int offset)
{
    if (offset < 0 || offset + 2 > table.size())
        return 0;
    return static_cast<std::int16_t>((static_cast<unsigned char>(table[offset]) << 8) |
                                     static_cast<unsigned char>(table[offset + 1]));
}

std::uint16_t readUInt16(const QByteArray& table, int offset)
{
    return static_cast<std::uint16_t>(readInt16(table, offset));
}

/// The 256 characters of a code page (U+FFFD where a code has none).
std::u16string codePageCharacters(int codePage)
{
    std::string bytes(256, '\0');
    for (int c = 0; c < 256; ++c)
        bytes[c] = static_cast<char>(c);
    std::u16string chars;
    try {
        chars = codePageToUtf16(bytes, codePage);
    } catch (const std::exception&) {
        chars.clear();
    }
    if (chars.size() != 256) {
        chars.resize(256);
        for (int c = 0; c < 256; ++c)
            chars[c] = static_cast<char16_t>(c);
    }
    return chars;
}

} // namespace

int pdfCodePageOfCharset(int charset)
{
    switch (charset) {
    case 1: return 1252;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 238: return 1250;
    case 255: return kOemCodePage;
    default: return kAnsiCodePage;
    }
}

TTessFont::TTessFont(std::string name, int charset, bool bold, bool italic)
    : m_name(std::move(name)), m_charset(charset), m_bold(bold), m_italic(italic)
{
    measure();
}

void TTessFont::measure()
{
    QFont font(QString::fromStdString(codePageToUtf8(m_name, kAnsiCodePage)));
    font.setPixelSize(kEm);
    font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    font.setItalic(m_italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return;

    m_metrics.Ascent = static_cast<int>(std::lround(raw.ascent()));
    m_metrics.Descent = -static_cast<int>(std::lround(raw.descent()));
    m_metrics.Height = m_metrics.Ascent - m_metrics.Descent;
    if (m_metrics.Height > 0)
        m_baselineFactor = 1.0 - (static_cast<double>(m_metrics.Ascent) / m_metrics.Height) / 10.0;

    const QByteArray head = raw.fontTable("head");
    double unitsPerEm = readUInt16(head, 18);
    if (unitsPerEm > 0) {
        double scale = kEm / unitsPerEm;
        m_metrics.BBoxLeft = static_cast<int>(std::lround(readInt16(head, 36) * scale));
        m_metrics.BBoxBottom = static_cast<int>(std::lround(readInt16(head, 38) * scale));
        m_metrics.BBoxRight = static_cast<int>(std::lround(readInt16(head, 40) * scale));
        m_metrics.BBoxTop = static_cast<int>(std::lround(readInt16(head, 42) * scale));
    }
    const QByteArray post = raw.fontTable("post");
    if (post.size() >= 8) {
        // Fixed 16.16 degrees, counter-clockwise from vertical.
        double degrees = readInt16(post, 4) + readUInt16(post, 6) / 65536.0;
        m_metrics.ItalicAngle = static_cast<int>(std::lround(degrees * 10.0));
    }

    // The 256 codes as the font's code page reads them. Symbol fonts take the codes as they
    // are.
    std::u16string chars;
    if (m_charset == 2) {
        chars.resize(256);
        for (int c = 0; c < 256; ++c)
            chars[c] = static_cast<char16_t>(c);
    } else {
        chars = codePageCharacters(pdfCodePageOfCharset(m_charset));
    }
    const QString text = QString::fromUtf16(chars.data(), static_cast<qsizetype>(chars.size()));
    QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.size() != 256)
        return;
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    if (advances.size() != 256)
        return;
    for (int c = 0; c < 256; ++c) {
        double a = std::max(0.0, advances[c].x());
        m_advances[c] = a;
        m_widths[c] = static_cast<std::uint16_t>(std::min(65535L, std::lround(a)));
    }
}

std::string TTessFont::dictionary(bool& wroteDifferences) const
{
    if (m_name == "Symbol")
        return "<</Type/Font/Subtype/Type1/FirstChar 32/LastChar 255/BaseFont/Symbol>>";
    return trueTypeDictionary(wroteDifferences);
}

std::string TTessFont::trueTypeDictionary(bool& wroteDifferences) const
{
    int first = 0;
    int last = 255;
    for (int c = 0; c < 256; ++c) {
        if (m_used[c]) {
            first = c;
            break;
        }
    }
    for (int c = 255; c >= 0; --c) {
        if (m_used[c]) {
            last = c;
            break;
        }
    }

    std::string d = "<</Type/Font/Subtype/TrueType/BaseFont/";
    d += pdf::escapeName(m_name);
    if (m_bold)
        d += "#20Bold";
    if (m_italic)
        d += "#20Italic";
    d += "/FirstChar " + std::to_string(first) + "/LastChar " + std::to_string(last);
    d += "/FontDescriptor <</Flags 32/Ascent " + std::to_string(m_metrics.Ascent) +
         "/Descent " + std::to_string(m_metrics.Descent);
    if (m_italic)
        d += "/ItalicAngle " + std::to_string(static_cast<int>(std::lround(m_metrics.ItalicAngle / 10.0)));
    d += "/FontBBox [" + std::to_string(m_metrics.BBoxLeft) + ' ' +
         std::to_string(m_metrics.BBoxBottom) + ' ' + std::to_string(m_metrics.BBoxRight) + ' ' +
         std::to_string(m_metrics.BBoxTop) + "]>>";
    d += "/Widths [";
    for (int c = first; c <= last; ++c) {
        if (m_used[c])
            d += std::to_string(m_widths[c]) + ' ';
        else
            d += "0 ";
    }
    d += "]";
    d += "/Encoding<</BaseEncoding/WinAnsiEncoding";
    if (last > 127) {
        std::string upper(128, '\0');
        for (int c = 0; c < 128; ++c)
            upper[c] = static_cast<char>(128 + c);
        std::u16string chars;
        bool converted = true;
        try {
            chars = codePageToUtf16(upper, pdfCodePageOfCharset(m_charset));
        } catch (const std::exception&) {
            converted = false;
        }
        if (converted && chars.size() == 128) {
            wroteDifferences = true;
            d += "/Differences [";
            static const char hex[] = "0123456789ABCDEF";
            for (int c = 128; c < 256; ++c) {
                char16_t u = chars[c - 128];
                if (!m_used[c] || u < 256 || u == 0xFFFD)
                    continue;
                d += ' ' + std::to_string(c) + "/uni";
                for (int shift = 12; shift >= 0; shift -= 4)
                    d += hex[(u >> shift) & 15];
            }
            d += "]";
        }
    }
    d += ">>>>";
    return d;
}

} // namespace tess
