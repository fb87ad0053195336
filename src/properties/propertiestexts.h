#pragma once
// The project properties dialog's captions in the five interface languages.

#include <QString>

#include <optional>

namespace tess {

struct TPropertiesCaptions {
    QString caption;
    QString general;
    QString winHelp;
    QString compiledHtml;
    QString browserHtml;
    QString pdf;
    QString defaults;
    QString ok;
    QString cancel;
};

/// The captions for an interface language name ("English (US)", "Russian", "Francais",
/// "Italian", "Spanish"); nothing for any other name.
std::optional<TPropertiesCaptions> propertiesCaptions(const QString& language);

} // namespace tess
