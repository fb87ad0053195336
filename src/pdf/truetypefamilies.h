#pragma once
// The TrueType font families the PDF writer keeps by name: the installed families whose
// faces have TrueType outlines, and the names fontconfig maps onto such a face by a
// metric-compatible alias (Arial, Times New Roman, Courier New ...). A name that only falls
// back to the system's default face does not count.

#include <QSet>
#include <QString>

#include <map>
#include <string>

namespace tess {

class TTrueTypeFamilies {
public:
    /// Enumerates the installed families (needs a QGuiApplication).
    TTrueTypeFamilies();

    /// True when the family (any case) is a TrueType family or a name mapped onto one.
    bool contains(const QString& family) const;
    /// The family the system draws a name with: the installed face it maps to, or its
    /// default face for a name it does not know.
    QString substitute(const QString& family) const;

private:
    QSet<QString> m_installed;               ///< lower-cased family names
    QString m_fallback;                      ///< lower-cased face of an unknown name
    mutable std::map<QString, bool> m_aliases;  ///< names looked up so far
};

} // namespace tess
