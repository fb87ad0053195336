#include "pdf/pdftext.h"

#include <charconv>
#include <cmath>

namespace tess::pdf {

std::string number(double value)
{
    if (!std::isfinite(value))
        return "0";
    double rounded = std::round(value * 1000.0) / 1000.0;
    if (rounded == 0.0)
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3);
    if (result.ec != std::errc())
        return "0";
    std::string text(buffer, result.ptr);
    std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string colour(std::uint32_t colorRef)
{
    double red = static_cast<double>(colorRef & 0xFF) / 255.0;
    double green = static_cast<double>((colorRef >> 8) & 0xFF) / 255.0;
    double blue = static_cast<double>((colorRef >> 16) & 0xFF) / 255.0;
    return number(red) + ' ' + number(green) + ' ' + number(blue);
}

std::string escapeString(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string escapeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 8);
    static const char hex[] = "0123456789ABCDEF";
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        bool delimiter = c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
                         c == '{' || c == '}' || c == '/' || c == '%' || c == '#';
        if (c > 32 && c < 127 && !delimiter) {
            out += ch;
        } else {
            out += '#';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string glyphName(char16_t character)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string name = "uni";
    for (int shift = 12; shift >= 0; shift -= 4)
        name += hex[(character >> shift) & 15];
    return name;
}

std::string hexString(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    out += '<';
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    out += '>';
    return out;
}

} // namespace tess::pdf
