#pragma once
// The style sheet of a rich text document: indexed text styles, paragraph styles and list
// styles. Every character run of a document refers to a text style by its index, every
// paragraph to a paragraph style; the indices are what the rest of the program relies on
// (0 "Normal text", 1 "Heading", 2 "Subheading", 3 "Keywords", 4 "Jump 1", 5 "Popup"/"Jump 2").
// Measures are pixels at the fixed 96 pixels per inch; font sizes are points.

#include <QColor>

#include <cstdint>
#include <string>
#include <vector>

namespace tess {

/// Protection flags of a text style (what ordinary editing may not do to its text).
enum TProtection : std::uint32_t {
    rvpNone = 0,
    rvpStyle = 1,             ///< may not be restyled
    rvpModify = 2,            ///< may not be typed into
    rvpDelete = 4,            ///< may not be deleted
    rvpConcatenate = 8,       ///< may not merge with its neighbours
    rvpInsertSerialised = 16, ///< no serialised content may be inserted into it
    rvpLink = rvpStyle | rvpModify | rvpDelete | rvpConcatenate | rvpInsertSerialised,
};

/// Windows character set numbers as fonts carry them (0 ANSI, 1 default, 2 symbol, ...).
inline constexpr int kDefaultCharset = 1;
inline constexpr int kSymbolCharset = 2;

struct TTextStyle {
    std::string Name;
    std::string FontName = "Arial";
    int Size = 10;                      ///< points
    QColor Color = QColor(0, 0, 0);     ///< text colour
    QColor BackColor;                   ///< background of the text; invalid = none
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Overline = false;
    bool Jump = false;                  ///< hypertext style: its tagged runs are links
    int Charset = kDefaultCharset;
    std::uint32_t Protection = rvpNone;

    /// Same look: every property except the name, the character set and the protection.
    bool sameLook(const TTextStyle& other) const;
    friend bool operator==(const TTextStyle&, const TTextStyle&) = default;
};

enum class TAlignment : std::uint8_t { Left, Center, Right, Justify };

/// Line spacing of a paragraph style, in percent of single spacing.
inline constexpr int kSingleLineSpacing = 100;
inline constexpr int kMinLineSpacing = 10;
inline constexpr int kMaxLineSpacing = 1000;

struct TParaStyle {
    std::string Name;
    TAlignment Alignment = TAlignment::Left;
    int LeftIndent = 0;     ///< pixels
    int RightIndent = 0;    ///< pixels
    int FirstIndent = 0;    ///< first-line indent relative to LeftIndent, pixels
    int SpaceBefore = 0;    ///< pixels
    int SpaceAfter = 0;     ///< pixels
    QColor Background;      ///< invalid = none
    int LineSpacing = kSingleLineSpacing; ///< percent of single spacing (100 single, 150, 200 double)

    bool sameLook(const TParaStyle& other) const;
    friend bool operator==(const TParaStyle&, const TParaStyle&) = default;
};

enum class TMarkerKind : std::uint8_t {
    Disc, Circle, Square,                 ///< bullets
    Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman, ///< numbers
};

/// One level of a list style. The marker stands at MarkerIndent; the paragraph's text
/// (first line after the marker, and every following line) at LeftIndent.
struct TListLevel {
    TMarkerKind Kind = TMarkerKind::Disc;
    std::string FontName = "Arial";     ///< marker font
    int FontSize = 10;                  ///< marker font size, points
    int Charset = kDefaultCharset;
    std::string BulletText;             ///< the bullet character as the source named it (may be empty)
    std::string Format = "%0:s.";       ///< number format: "%<level>:s" stands for the number
    int MarkerIndent = 24;              ///< pixels
    int LeftIndent = 48;                ///< pixels
    int FirstIndent = 0;                ///< pixels

    bool isNumbered() const { return Kind >= TMarkerKind::Decimal; }
    friend bool operator==(const TListLevel&, const TListLevel&) = default;
};

struct TListStyle {
    std::string Name;
    std::vector<TListLevel> Levels;
    friend bool operator==(const TListStyle&, const TListStyle&) = default;
};

class TStyleSheet {
public:
    std::vector<TTextStyle> TextStyles;
    std::vector<TParaStyle> ParaStyles;
    std::vector<TListStyle> ListStyles;

    /// Index of the first text style with the same look (and name when `matchName`), or -1.
    int findTextStyle(const TTextStyle& look, bool matchName = false) const;
    /// Finds a text style with the same look or appends `look` as a new style; returns its index.
    int findOrAddTextStyle(const TTextStyle& look);
    int findParaStyle(const TParaStyle& look) const;
    int findOrAddParaStyle(const TParaStyle& look);
    int findListStyle(const TListStyle& style) const;
    int findOrAddListStyle(const TListStyle& style);

    /// Sets the character set of every text style.
    void setCharset(int charset);

    /// The style at `index`, or style 0 (or a default style when the sheet is empty) for an
    /// index out of range, so a damaged reference never reads outside the sheet.
    const TTextStyle& textStyle(int index) const;
    const TParaStyle& paraStyle(int index) const;

    friend bool operator==(const TStyleSheet&, const TStyleSheet&) = default;
};

/// The style sheet of the documents that new topics get: faces "Arial", sizes default (10),
/// 0 "Normal text", 1 "Heading" bold blue, 2 "Subheading" bold navy, 3 "Keywords" italic
/// maroon, 4 "Jump 1" and 5 "Jump 2" underlined green hypertext; paragraph styles
/// 0 "Paragraph Style" (left) and 1 "Centered".
TStyleSheet topicStyleSheet();

/// The style sheet of the topic editors: sizes 9/12/10/9/9/9, 1 "Heading" bold black,
/// 4 "Jump 1" underlined green and 5 "Popup" green, both hypertext and protected (rvpLink).
TStyleSheet editorStyleSheet();

/// The style sheet `rvs` of the hidden build editors: as topicStyleSheet() (style 5 "Jump 2").
TStyleSheet buildStyleSheet();

} // namespace tess
