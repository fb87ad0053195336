#include "themeicons.h"

#include <QFile>
#include <QStringList>

namespace tess {

void useBundledIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral(":/icons")))
        paths.append(QStringLiteral(":/icons"));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
    const QString theme = QIcon::themeName();
    if (theme.isEmpty())
        QIcon::setThemeName(QString::fromLatin1(kFallbackIconTheme));
}

QIcon themeIcon(const char* name)
{
    useBundledIconTheme();
    const QString iconName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(iconName))
        return QIcon::fromTheme(iconName);
    // A desktop theme that names parents of its own does not pass through our fallback:
    // take the bundled pictures directly.
    QIcon bundled;
    for (int size : {16, 22}) {
        const QString file = QStringLiteral(":/icons/%1/%2/%3.svg")
                                 .arg(QString::fromLatin1(kFallbackIconTheme))
                                 .arg(size)
                                 .arg(iconName);
        if (QFile::exists(file))
            bundled.addFile(file, QSize(size, size));
    }
    return bundled;
}

QIcon programIcon()
{
    useBundledIconTheme();
    return QIcon::fromTheme(QStringLiteral("tessarin"), QIcon(QStringLiteral(":/icons/tessarin.svg")));
}

} // namespace tess
