#pragma once
// Small text helpers shared by everything that writes PDF syntax: numbers, colours,
// literal strings and names.

#include <cstdint>
#include <string>
#include <string_view>

namespace tess::pdf {

/// A real number with at most three decimals, rounded, no trailing zeros, no decimal point
/// for whole values, "." as separator whatever the locale ("0.###"); "-0" is written "0".
std::string number(double value);

/// A colour value $00BBGGRR as "r g b", each component / 255 written with number().
std::string colour(std::uint32_t colorRef);

/// Escapes bytes for a PDF literal string: backspace, tab, line feed, carriage return,
/// parentheses and the backslash get a backslash escape; every other byte is copied.
std::string escapeString(std::string_view bytes);

/// A font name for a PDF name object: every blank becomes "#20"; so that a name read from
/// outside data cannot end the name early, every other byte outside the printable range
/// and every PDF delimiter is written as "#" and two hexadecimal digits as well.
std::string escapeName(std::string_view name);

/// The glyph name of a character for an encoding's /Differences: "uni" and four upper-case
/// hexadecimal digits ("uni0410").
std::string glyphName(char16_t character);

/// Bytes as a PDF hexadecimal string "<...>".
std::string hexString(std::string_view bytes);

} // namespace tess::pdf
