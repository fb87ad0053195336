#pragma once
// What a font face falls back to where it is not installed: the face with the same metrics
// that Linux desktops carry (Arial -> Liberation Sans), and the generic family that keeps the
// face's character (sans-serif, serif or monospace). Exported pages name all three, so a page
// reads in the author's face where it exists and in a close one everywhere else.

#include <string>
#include <string_view>

namespace tess {

struct TFontFallback {
    std::string MetricFace;   ///< the metric-compatible face; empty when none is known
    const char* Generic = "sans-serif"; ///< "sans-serif", "serif" or "monospace"
};

/// The fallbacks of a face (names compared without regard to case). A face that is not in
/// the table is judged by its name ("... Mono", "Courier ...", "... Serif"), else sans-serif.
TFontFallback fontFallback(std::string_view face);

} // namespace tess
