#pragma once
// Placing the glyphs of a text run where the layout put them: a TJ array whose adjustments
// bring each glyph back to its recorded position whenever the font's own advances would
// leave it more than a tolerance away.

#include <string>
#include <vector>

namespace tess::pdf {

/// One glyph of a run: its code as it goes into the string, its advance in the font
/// (thousandths of the em, as the font object's widths have it) and where the layout put it,
/// in thousandths of the em from the start of the run (negative: no recorded position).
struct TPlacedGlyph {
    std::string code;
    int width = 0;
    double position = -1;
};

/// The text operator for the glyphs: "(...) Tj" when no adjustment is needed, else
/// "[(...) n (...)] TJ". `hex` writes the strings in hexadecimal. `tolerance` is in
/// thousandths of the em. `advance` receives the run's total advance in thousandths of the em.
std::string showGlyphs(const std::vector<TPlacedGlyph>& glyphs, bool hex, double tolerance,
                       double& advance);

} // namespace tess::pdf
