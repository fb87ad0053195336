#pragma once
// TTessFont: one font met while translating pages, measured once with the system at an em
// of 1000 units, written at the end of the document as a TrueType (or the standard Symbol)
// font object that the viewer fills with its own glyphs.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QRawFont;

namespace tess {

/// Code page of a font character set as the PDF writer uses it: 1 1252, 161 1253, 162 1254,
/// 177 1255, 178 1256, 186 1257, 204 1251, 238 1250, 255 the OEM code page, any other value
/// the ANSI code page.
int pdfCodePageOfCharset(int charset);

/// Outline metrics of a font in thousandths of its em.
struct TFontMetrics {
    int Ascent = 0;       ///< above the baseline, positive
    int Descent = 0;      ///< below the baseline, negative
    int Height = 0;       ///< ascent + descent (cell height)
    int ItalicAngle = 0;  ///< tenths of a degree, negative for fonts leaning right
    int BBoxLeft = 0, BBoxBottom = 0, BBoxRight = 0, BBoxTop = 0;
    int CapHeight = 0;
    bool FixedPitch = false;
    bool Serif = false;
};

/// Font descriptor flags (bits of /Flags).
enum TFontFlag : int {
    kFlagFixedPitch = 1,
    kFlagSerif = 2,
    kFlagSymbolic = 4,
    kFlagNonsymbolic = 32,
    kFlagItalic = 64,
    kFlagForceBold = 1 << 18,
};

/// Reads the outline metrics of a face measured at an em of 1000 pixels (ascent, descent,
/// bounding box, italic angle, cap height, fixed pitch and serifs from its tables).
TFontMetrics measureFontMetrics(const QRawFont& raw);

/// The /Flags of a font descriptor for a face with these metrics.
int fontDescriptorFlags(const TFontMetrics& metrics, bool symbolic, bool italic, bool bold);

/// The base font name readers look up for a TrueType face that is not embedded: the face
/// name without blanks, and ",Bold", ",Italic" or ",BoldItalic" ("TimesNewRoman,BoldItalic").
std::string styledBaseFontName(const std::string& face, bool bold, bool italic);

class TTessFont {
public:
    /// Measures the font. name is the face name in the ANSI code page; a face the system does
    /// not have is measured with the face the system substitutes.
    TTessFont(std::string name, int charset, bool bold, bool italic);

    const std::string& name() const { return m_name; }
    int charset() const { return m_charset; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }

    /// 1 - (ascent / height) / 10: the baseline lies this many font sizes below the top.
    double baselineFactor() const { return m_baselineFactor; }
    const TFontMetrics& metrics() const { return m_metrics; }
    /// Advance widths of the codes 0..255 in thousandths of the em, rounded.
    const std::array<std::uint16_t, 256>& widths() const { return m_widths; }
    /// Unrounded advance of a code in thousandths of the em (used to measure text).
    double advance(unsigned char code) const { return m_advances[code]; }
    /// The character a code stands for in the font's code page (U+FFFD for none).
    char16_t character(unsigned char code) const { return m_chars[code]; }
    /// The code of a character in the font's code page; false when the code page has none.
    bool codeOf(char16_t character, unsigned char& code) const;

    void markUsed(unsigned char code) { m_used[code] = true; }
    bool used(unsigned char code) const { return m_used[code]; }
    /// True when the text of the document used any code of the font.
    bool anyUsed() const;

    /// Object number, 0 until the object is written.
    int ObjectNumber = 0;

    /// The font dictionary "<<...>>". wroteDifferences is set when a differences array was
    /// written (the file then needs version 1.5).
    std::string dictionary(bool& wroteDifferences) const;

private:
    void measure();
    std::string trueTypeDictionary(bool& wroteDifferences) const;

    std::string m_name;
    int m_charset;
    bool m_bold;
    bool m_italic;
    double m_baselineFactor = 0.9;
    TFontMetrics m_metrics;
    std::array<std::uint16_t, 256> m_widths{};
    std::array<double, 256> m_advances{};
    std::array<bool, 256> m_used{};
    std::array<char16_t, 256> m_chars{};
    std::vector<std::pair<char16_t, unsigned char>> m_codes;  ///< sorted by character
};

} // namespace tess
