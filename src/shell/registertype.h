#pragma once
// The start-up step that associates project files (.tpj) with the program.

#include <QString>

class QWidget;

namespace tess {

class TUserPrompt;

/// Associates ".tpj" ("Tessarin Project") with `programPath` in the user's XDG data folder
/// (`dataHome`; empty: $XDG_DATA_HOME or ~/.local/share). A failure is shown through `prompt`
/// as "Failed to register File Type" with its reason; returns false then. Start-up goes on
/// either way.
bool registerType(const QString& programPath, TUserPrompt& prompt, QWidget* parent = nullptr,
                  const QString& dataHome = {});

/// The message shown when registering fails.
QString registerTypeFailure(const QString& reason);

} // namespace tess
