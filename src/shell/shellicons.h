#pragma once
// The pictures of the main window's commands: freedesktop theme icons (themeicons.h).

#include <QIcon>

namespace tess {

enum class TShellIcon {
    None,
    New, Open, Save, Print, PrintPreview, QuickPrint, Cut, Copy, Paste, Undo, Redo, Find,
    SpellCheck, ShowKeywords, Properties, Build, ImportHelp, Help,
    Bold, Italic, Underline, StrikeOut, Overline, GrowFont, ShrinkFont, AllCaps,
    AlignLeft, AlignCenter, AlignRight, AlignJustify, Bullets, Numbering,
    IndentDec, IndentInc, FontColor, LineSpacing,
    ClosePane, OpenTopics, Contents, TrueType,
};

/// The freedesktop icon name of a command picture; null for None.
const char* shellIconName(TShellIcon icon);
/// The command picture: the desktop theme's icon, else the bundled one.
QIcon shellIcon(TShellIcon icon);

} // namespace tess
