#pragma once
// The translator: walks the records of an enhanced metafile once, keeps a small model of the
// drawing state (pen, brush, font, colours, handle table, saved states) and appends PDF
// content-stream lines for a page. Fonts and bitmaps met on the way are registered in the
// document's font and image lists.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tess {

class TEmbeddedFont;
class TReporter;
class TTessFont;
class TTessImage;
class TTrueTypeFamilies;

/// Resolution of the canvas the pages are drawn on, pixels per inch.
inline constexpr int kCanvasDpi = 96;
/// Canvas pixels per point.
inline constexpr double kDeviceScale = kCanvasDpi / 72.0;

struct TPointL {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// Everything the translator reads and changes outside itself.
struct TTranslationTarget {
    std::vector<std::unique_ptr<TTessFont>>& fonts;
    std::vector<std::unique_ptr<TTessImage>>& images;
    const TTrueTypeFamilies& families;
    double pageHeight;             ///< points
    int jpegQuality;               ///< 1..100
    TPointL& currentPosition;      ///< kept from page to page
    TPointL& viewportOrigin;       ///< kept from page to page
    std::vector<std::string>& lines;  ///< the page's content lines, appended to
    /// Fonts embedded as subsets (resource names /EF1, /EF2, ...); nullptr: none are made
    /// and text the code page cannot carry shows "?".
    std::vector<std::unique_ptr<TEmbeddedFont>>* embeddedFonts = nullptr;
    /// All text through embedded subsets, not only what the code pages cannot carry.
    bool embedAll = false;
    /// Device pixel (x, y) that lands on the top left corner of the page.
    double originX = 0;
    double originY = 0;
    /// Receives one warning when damaged records were skipped; may be nullptr.
    TReporter* reporter = nullptr;
};

/// What a translation met.
struct TTranslationSummary {
    int damagedRecords = 0;   ///< records skipped because their fields lie outside them
    bool truncated = false;   ///< the data ended inside a record or before EMR_EOF
};

/// Translates one metafile (the bytes of a whole .emf) into content lines. Records that are
/// not understood are skipped, as are records whose fields or offsets lie outside them; the
/// walk ends at a record whose size runs outside the data. Data that does not start with a
/// header record adds nothing. Logical coordinates go through the mapping mode, the window
/// and viewport and the world transform; device pixels have the size the header gives them
/// (96 per inch for the writer's own pages).
TTranslationSummary translateMetafile(const std::uint8_t* data, std::size_t size,
                                      TTranslationTarget& target);

} // namespace tess
