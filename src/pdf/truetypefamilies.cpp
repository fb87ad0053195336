#include "pdf/truetypefamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

namespace tess {

namespace {

bool hasTrueTypeOutlines(const QString& family)
{
    QFont font(family);
    font.setPixelSize(100);
    QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && !raw.fontTable("glyf").isEmpty();
}

QString resolvedFamily(const QString& family)
{
    QFont font(family);
    font.setPixelSize(100);
    return QFontInfo(font).family().toLower();
}

} // namespace

TTrueTypeFamilies::TTrueTypeFamilies()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (!QFontDatabase::isPrivateFamily(family) && hasTrueTypeOutlines(family))
            m_installed.insert(family.toLower());
    }
    m_fallback = resolvedFamily(QStringLiteral("Tessarin No Such Face 0x7f3a"));
}

QString TTrueTypeFamilies::substitute(const QString& family) const
{
    QFont font(family);
    font.setPixelSize(100);
    const QString used = QFontInfo(font).family();
    return used.isEmpty() ? QStringLiteral("Arial") : used;
}

bool TTrueTypeFamilies::contains(const QString& family) const
{
    const QString key = family.trimmed().toLower();
    if (key.isEmpty())
        return false;
    if (m_installed.contains(key))
        return true;
    auto found = m_aliases.find(key);
    if (found != m_aliases.end())
        return found->second;
    const QString resolved = resolvedFamily(family);
    bool counts = resolved != m_fallback && m_installed.contains(resolved);
    m_aliases.emplace(key, counts);
    return counts;
}

} // namespace tess
