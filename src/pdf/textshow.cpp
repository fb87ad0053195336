#include "pdf/textshow.h"

#include "pdf/pdftext.h"

#include <cmath>

namespace tess::pdf {

std::string showGlyphs(const std::vector<TPlacedGlyph>& glyphs, bool hex, double tolerance,
                       double& advance)
{
    std::vector<std::string> parts;  // strings and adjustments in order
    std::string current;
    bool adjusted = false;
    double pen = 0;  // where the reader's pen stands, thousandths of the em
    for (const TPlacedGlyph& g : glyphs) {
        if (g.position >= 0) {
            const double off = pen - g.position;
            if (std::abs(off) > tolerance) {
                const long shift = std::lround(off);
                if (shift != 0) {
                    parts.push_back(hex ? hexString(current) : '(' + escapeString(current) + ')');
                    parts.push_back(std::to_string(shift));
                    current.clear();
                    pen -= static_cast<double>(shift);
                    adjusted = true;
                }
            }
        }
        current += g.code;
        pen += g.width;
    }
    advance = pen;
    const std::string last = hex ? hexString(current) : '(' + escapeString(current) + ')';
    if (!adjusted)
        return last + " Tj";
    std::string out = "[";
    for (const std::string& part : parts) {
        if (part == "()" || part == "<>")
            continue;
        out += part;
        out += ' ';
    }
    out += last + "] TJ";
    return out;
}

} // namespace tess::pdf
