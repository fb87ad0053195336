#include "fontfallback.h"

#include <algorithm>
#include <cctype>

namespace tess {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool contains(const std::string& haystack, const char* needle) { return haystack.find(needle) != std::string::npos; }

struct TKnownFace {
    const char* Face;    ///< lower case
    const char* Metric;  ///< may be empty
    const char* Generic;
};

// The faces of Windows documents that Linux desktops carry a metric-compatible face for
// (Liberation, DejaVu), and common faces whose generic family their name does not tell.
constexpr TKnownFace kKnownFaces[] = {
    {"arial", "Liberation Sans", "sans-serif"},
    {"helvetica", "Liberation Sans", "sans-serif"},
    {"ms sans serif", "Liberation Sans", "sans-serif"},
    {"times new roman", "Liberation Serif", "serif"},
    {"times", "Liberation Serif", "serif"},
    {"ms serif", "Liberation Serif", "serif"},
    {"courier new", "Liberation Mono", "monospace"},
    {"courier", "Liberation Mono", "monospace"},
    {"verdana", "DejaVu Sans", "sans-serif"},
    {"tahoma", "DejaVu Sans", "sans-serif"},
    {"lucida console", "DejaVu Sans Mono", "monospace"},
    {"consolas", "DejaVu Sans Mono", "monospace"},
    {"georgia", "DejaVu Serif", "serif"},
    {"cambria", "", "serif"},
    {"garamond", "", "serif"},
    {"book antiqua", "", "serif"},
    {"palatino linotype", "", "serif"},
    {"fixedsys", "", "monospace"},
};

} // namespace

TFontFallback fontFallback(std::string_view face)
{
    const std::string name = lower(face);
    for (const TKnownFace& known : kKnownFaces)
        if (name == known.Face)
            return {known.Metric, known.Generic};
    if (contains(name, "mono") || contains(name, "courier") || contains(name, "console"))
        return {{}, "monospace"};
    if (contains(name, "serif") && !contains(name, "sans"))
        return {{}, "serif"};
    return {};
}

} // namespace tess
