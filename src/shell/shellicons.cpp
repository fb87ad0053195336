#include "shellicons.h"

#include "editing/themeicons.h"

namespace tess {

namespace {

/// The freedesktop icon name of each command picture.
const char* iconName(TShellIcon icon)
{
    switch (icon) {
    case TShellIcon::None: return nullptr;
    case TShellIcon::New: return "document-new";
    case TShellIcon::Open: return "document-open";
    case TShellIcon::Save: return "document-save";
    case TShellIcon::Print: return "document-print";
    case TShellIcon::PrintPreview: return "document-print-preview";
    case TShellIcon::QuickPrint: return "document-print-direct";
    case TShellIcon::Cut: return "edit-cut";
    case TShellIcon::Copy: return "edit-copy";
    case TShellIcon::Paste: return "edit-paste";
    case TShellIcon::Undo: return "edit-undo";
    case TShellIcon::Redo: return "edit-redo";
    case TShellIcon::Find: return "edit-find";
    case TShellIcon::SpellCheck: return "tools-check-spelling";
    case TShellIcon::ShowKeywords: return "tag";
    case TShellIcon::Properties: return "document-properties";
    case TShellIcon::Build: return "run-build";
    case TShellIcon::ImportHelp: return "document-import";
    case TShellIcon::Help: return "help-contents";
    case TShellIcon::Bold: return "format-text-bold";
    case TShellIcon::Italic: return "format-text-italic";
    case TShellIcon::Underline: return "format-text-underline";
    case TShellIcon::StrikeOut: return "format-text-strikethrough";
    case TShellIcon::Overline: return "format-text-overline";
    case TShellIcon::GrowFont: return "format-font-size-more";
    case TShellIcon::ShrinkFont: return "format-font-size-less";
    case TShellIcon::AllCaps: return "format-text-uppercase";
    case TShellIcon::AlignLeft: return "format-justify-left";
    case TShellIcon::AlignCenter: return "format-justify-center";
    case TShellIcon::AlignRight: return "format-justify-right";
    case TShellIcon::AlignJustify: return "format-justify-fill";
    case TShellIcon::Bullets: return "format-list-unordered";
    case TShellIcon::Numbering: return "format-list-ordered";
    case TShellIcon::IndentDec: return "format-indent-less";
    case TShellIcon::IndentInc: return "format-indent-more";
    case TShellIcon::FontColor: return "format-text-color";
    case TShellIcon::LineSpacing: return "format-line-spacing-normal";
    case TShellIcon::ClosePane: return "window-close";
    case TShellIcon::OpenTopics: return "document-multiple";
    case TShellIcon::Contents: return "view-list-tree";
    case TShellIcon::TrueType: return "application-x-font-ttf";
    }
    return nullptr;
}

} // namespace

const char* shellIconName(TShellIcon icon)
{
    return iconName(icon);
}

QIcon shellIcon(TShellIcon icon)
{
    const char* name = iconName(icon);
    return name ? themeIcon(name) : QIcon();
}

} // namespace tess
