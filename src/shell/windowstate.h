#pragma once
// Window state that lives for the whole run beside the project but belongs to the windows,
// not to the project model: the main window owns one; topic editors reach it through the
// main window's hooks (showEditorFont, storeEditorBounds).

namespace tess {

/// Place and size of the topic editor that was closed last; a Width of 0 means "none".
struct TEditorBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

struct TWindowState {
    /// Set while the font boxes show a topic editor's caret font (showEditorFont), so that
    /// the boxes do not apply what they are being told to show.
    bool FontComboUpdating = false;
    /// Kept in the preferences between runs.
    TEditorBounds LastEditorBounds;
};

} // namespace tess
