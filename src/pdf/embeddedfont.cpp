#include "pdf/embeddedfont.h"

#include "pdf/pdffile.h"
#include "pdf/pdftext.h"
#include "pdf/tessimage.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <QFont>
#include <QString>

#include <cmath>
#include <memory>

namespace tess {

namespace {

constexpr int kEm = 1000;

/// The tables a TrueType font program in a PDF needs; the rest stay out of the subset.
const char* const kTables[] = {"head", "hhea", "maxp", "loca", "glyf", "hmtx",
                               "cmap", "post", "name", "OS/2", "cvt ", "fpgm", "prep"};

template <typename T, void (*Destroy)(T*)>
struct HbDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using SubsetInput = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

Blob blobOf(const QByteArray& bytes)
{
    // HB_MEMORY_MODE_DUPLICATE: the blob keeps its own copy.
    return Blob(hb_blob_create(bytes.constData(), static_cast<unsigned>(bytes.size()),
                               HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
}

/// A whole font file put together from the tables of a face.
Face faceOf(const QRawFont& raw)
{
    Face builder(hb_face_builder_create());
    for (const char* tag : kTables) {
        const QByteArray table = raw.fontTable(tag);
        if (table.isEmpty())
            continue;
        Blob blob = blobOf(table);
        hb_face_builder_add_table(builder.get(), hb_tag_from_string(tag, 4), blob.get());
    }
    Blob file(hb_face_reference_blob(builder.get()));
    return Face(hb_face_create(file.get(), 0));
}

void appendUtf16(std::string& out, char32_t c)
{
    auto unit = [&out](unsigned u) {
        static const char hex[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(u >> shift) & 15];
    };
    if (c >= 0x10000) {
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    } else {
        unit(c);
    }
}

std::string glyphHex(std::uint16_t glyph)
{
    const char bytes[2] = {static_cast<char>(glyph >> 8), static_cast<char>(glyph & 0xFF)};
    return pdf::hexString(std::string_view(bytes, 2));
}

} // namespace

TEmbeddedFont::TEmbeddedFont(std::string name, bool bold, bool italic)
    : m_name(std::move(name)), m_bold(bold), m_italic(italic)
{
    QFont font(QString::fromStdString(m_name));
    font.setPixelSize(kEm);
    font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    font.setItalic(m_italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    m_raw = QRawFont::fromFont(font);
    m_valid = m_raw.isValid() && !m_raw.fontTable("glyf").isEmpty();
    if (m_valid)
        m_metrics = measureFontMetrics(m_raw);
}

void TEmbeddedFont::glyphsFor(const std::u16string& text, std::vector<std::uint16_t>& glyphs,
                              std::vector<int>& units)
{
    glyphs.clear();
    units.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        int count = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            count = 2;
        }
        std::uint16_t glyph = 0;
        if (auto cached = m_glyphOf.find(c); cached != m_glyphOf.end()) {
            glyph = cached->second;
        } else if (m_valid) {
            quint32 index = 0;
            int n = 1;
            QChar chars[2] = {QChar(text[i]), QChar(count == 2 ? text[i + 1] : u'\0')};
            if (m_raw.glyphIndexesForChars(chars, count, &index, &n) && n == 1 && index < 0x10000)
                glyph = static_cast<std::uint16_t>(index);
            m_glyphOf.emplace(c, glyph);
        }
        glyphs.push_back(glyph);
        units.push_back(count);
        i += static_cast<std::size_t>(count - 1);
        if (glyph < m_known.size() && m_known[glyph])
            continue;
        if (glyph >= m_known.size())
            m_known.resize(static_cast<std::size_t>(glyph) + 1, false);
        m_known[glyph] = true;
        if (glyph != 0)
            m_used[glyph] = std::u32string(1, c);
        const quint32 index = glyph;
        QPointF advance;
        int w = 0;
        if (m_valid && m_raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics))
            w = static_cast<int>(std::lround(advance.x() * kEm / m_raw.pixelSize()));
        m_widths[glyph] = w;
    }
}

int TEmbeddedFont::width(std::uint16_t glyph) const
{
    auto it = m_widths.find(glyph);
    return it == m_widths.end() ? 0 : it->second;
}

std::string TEmbeddedFont::subsetTag() const
{
    // Six capitals that follow from the glyphs kept, so the same text gives the same name.
    std::uint32_t hash = 2166136261u;
    for (const auto& [glyph, chars] : m_used) {
        hash = (hash ^ glyph) * 16777619u;
        (void)chars;
    }
    for (char c : m_name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    hash ^= (m_bold ? 1u : 0u) | (m_italic ? 2u : 0u);
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

std::string TEmbeddedFont::postScriptName() const
{
    std::string name;
    if (m_valid) {
        const QByteArray table = m_raw.fontTable("name");
        // The PostScript name (name ID 6) through HarfBuzz's name table reader.
        Face builder(hb_face_builder_create());
        Blob blob = blobOf(table);
        hb_face_builder_add_table(builder.get(), HB_TAG('n', 'a', 'm', 'e'), blob.get());
        Blob file(hb_face_reference_blob(builder.get()));
        Face face(hb_face_create(file.get(), 0));
        char buffer[128];
        unsigned length = sizeof buffer;
        if (hb_ot_name_get_utf8(face.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID,
                                &length, buffer) > 0)
            name.assign(buffer, length);
    }
    if (name.empty())
        name = styledBaseFontName(m_name, m_bold, m_italic);
    std::string clean;
    for (char c : name)
        if (c > 32 && c < 127)
            clean += c;
    return clean;
}

std::string TEmbeddedFont::fontProgram() const
{
    if (!m_valid)
        return {};
    Face face = faceOf(m_raw);
    SubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        return {};
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, chars] : m_used)
        hb_set_add(glyphs, glyph);
    // Content streams name glyphs by their number in the whole face: keep the numbers.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return {};
    Blob blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    return std::string(data ? data : "", data ? length : 0);
}

std::string TEmbeddedFont::toUnicodeMap() const
{
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, std::u32string>> entries;
    for (const auto& [glyph, chars] : m_used)
        if (!chars.empty())
            entries.emplace_back(glyph, chars);
    for (std::size_t start = 0; start < entries.size(); start += 100) {
        const std::size_t end = std::min(entries.size(), start + 100);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            map += glyphHex(entries[i].first) + " <";
            for (char32_t c : entries[i].second)
                appendUtf16(map, c);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

int TEmbeddedFont::write(TPdfFile& file)
{
    const std::string baseFont = pdf::escapeName(subsetTag() + '+' + postScriptName());
    const int type0 = file.reserve();
    const int cidFont = file.reserve();
    const int descriptor = file.reserve();
    const int program = file.reserve();
    const int toUnicode = file.reserve();

    file.beginObject(type0, true);
    file.write("/Type/Font/Subtype/Type0/BaseFont/" + baseFont +
               "/Encoding/Identity-H/DescendantFonts [" + std::to_string(cidFont) +
               " 0 R]/ToUnicode " + std::to_string(toUnicode) + " 0 R");
    file.endObject(true);

    std::string widths;
    int runStart = -1;
    int previous = -2;
    for (const auto& [glyph, w] : m_widths) {
        if (glyph != previous + 1) {
            if (runStart >= 0)
                widths += "]";
            widths += std::to_string(glyph) + " [";
            runStart = glyph;
        } else {
            widths += ' ';
        }
        widths += std::to_string(w);
        previous = glyph;
    }
    if (runStart >= 0)
        widths += "]";
    file.beginObject(cidFont, true);
    file.write("/Type/Font/Subtype/CIDFontType2/BaseFont/" + baseFont +
               "/CIDSystemInfo<</Registry (Adobe)/Ordering (Identity)/Supplement 0>>"
               "/FontDescriptor " + std::to_string(descriptor) +
               " 0 R/CIDToGIDMap/Identity/DW 1000/W [" + widths + "]");
    file.endObject(true);

    const TFontMetrics& m = m_metrics;
    file.beginObject(descriptor, true);
    file.write("/Type/FontDescriptor/FontName/" + baseFont + "/Flags " +
               std::to_string(fontDescriptorFlags(m, false, m_italic, m_bold)) + "/FontBBox [" +
               std::to_string(m.BBoxLeft) + ' ' + std::to_string(m.BBoxBottom) + ' ' +
               std::to_string(m.BBoxRight) + ' ' + std::to_string(m.BBoxTop) + "]/ItalicAngle " +
               std::to_string(static_cast<int>(std::lround(m.ItalicAngle / 10.0))) + "/Ascent " +
               std::to_string(m.Ascent) + "/Descent " + std::to_string(m.Descent) +
               "/CapHeight " + std::to_string(m.CapHeight) + "/StemV " +
               std::to_string(m_bold ? 120 : 80) + "/FontFile2 " + std::to_string(program) + " 0 R");
    file.endObject(true);

    const std::string font = fontProgram();
    const std::string packedFont = deflateZlib(font);
    file.beginObject(program);
    file.write("<</Filter/FlateDecode/Length " + std::to_string(packedFont.size()) + "/Length1 " +
               std::to_string(font.size()) + ">>\r\nstream\r\n");
    file.write(packedFont);
    file.write("\r\nendstream\r\n");
    file.endObject();

    const std::string packedMap = deflateZlib(toUnicodeMap());
    file.beginObject(toUnicode);
    file.write("<</Filter/FlateDecode/Length " + std::to_string(packedMap.size()) +
               ">>\r\nstream\r\n");
    file.write(packedMap);
    file.write("\r\nendstream\r\n");
    file.endObject();
    return type0;
}

} // namespace tess
