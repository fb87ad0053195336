#pragma once
// TEmbeddedFont: a face written into the PDF as a subset, for text the code page of a simple
// font cannot carry and for every text when the writer embeds fonts. It is a composite font
// (Type0, Identity-H) over a CIDFontType2 whose CIDs are the glyph numbers of the face, with
// the glyph outlines cut down to the glyphs used (HarfBuzz's subsetter, glyph numbers kept)
// and a ToUnicode map, so that the text shows and extracts in every reader.

#include "pdf/tessfont.h"

#include <QRawFont>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tess {

class TPdfFile;

class TEmbeddedFont {
public:
    /// The face the system uses for the family name (UTF-8), bold and italic.
    TEmbeddedFont(std::string name, bool bold, bool italic);

    const std::string& name() const { return m_name; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    /// False when the system gave no face with TrueType outlines to embed.
    bool valid() const { return m_valid; }
    const TFontMetrics& metrics() const { return m_metrics; }

    /// The glyphs of the text, one per character (a surrogate pair is one character), each
    /// marked as used with its character; glyph 0 where the face has none. `units` receives,
    /// per glyph, the number of UTF-16 units it stands for.
    void glyphsFor(const std::u16string& text, std::vector<std::uint16_t>& glyphs,
                   std::vector<int>& units);
    /// Advance of a glyph in thousandths of the em, rounded as the /W array has it.
    int width(std::uint16_t glyph) const;

    /// Writes the font and the objects it refers to; returns the number of the font object.
    int write(TPdfFile& file);

private:
    std::string subsetTag() const;
    std::string postScriptName() const;
    std::string fontProgram() const;
    std::string toUnicodeMap() const;

    std::string m_name;
    bool m_bold;
    bool m_italic;
    bool m_valid = false;
    QRawFont m_raw;  ///< at an em of 1000 pixels
    TFontMetrics m_metrics;
    std::map<std::uint16_t, std::u32string> m_used;  ///< glyph -> the characters it shows
    std::map<std::uint16_t, int> m_widths;
    std::unordered_map<char32_t, std::uint16_t> m_glyphOf;  ///< characters looked up so far
    std::vector<bool> m_known;  ///< glyphs already in m_used and m_widths
};

} // namespace tess
