#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tess {

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString dataFolder()
{
    const QString configured = qEnvironmentVariable("TESS_RESOURCES");
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);

    const QString here = QDir::cleanPath(programFolder());
    const QString buildTree = QDir::cleanPath(QStringLiteral(TESS_BUILD_TREE));
    if (here == buildTree || here.startsWith(buildTree + QLatin1Char('/')))
        return QDir::cleanPath(QStringLiteral(TESS_SOURCE_RESOURCES));

    return QDir::cleanPath(here + QStringLiteral("/../share/tessarin"));
}

} // namespace tess
