#pragma once
// Command pictures from the desktop's icon theme, by freedesktop icon name, with a set of
// our own bundled in the program (resources/icons/tessarin-fallback) for every name the
// theme lacks, and Tessarin's own program icon.

#include <QIcon>

namespace tess {

/// Name of the bundled icon theme that stands behind the desktop's theme.
inline constexpr const char* kFallbackIconTheme = "tessarin-fallback";

/// Makes the bundled theme the fallback of QIcon::fromTheme(). When the platform names no
/// theme at all (a bare X server, the offscreen platform), the bundled theme becomes the
/// theme. Safe to call more than once; themeIcon() calls it.
void useBundledIconTheme();

/// The icon for a freedesktop icon name ("document-open"): the desktop theme's picture, else
/// the bundled one. Null only for a name neither has.
QIcon themeIcon(const char* name);

/// Tessarin's own icon (the program, its windows and the desktop entry).
QIcon programIcon();

} // namespace tess
