#pragma once
// The pictures of the main window's commands, drawn in code or taken from the style.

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

QIcon shellIcon(TShellIcon icon);

} // namespace tess
