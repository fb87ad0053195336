#include "linkpages.h"

#include "import/chmfile.h"

namespace tess {

QStringList compiledHelpPages(const QString& path)
{
    QStringList pages;
    const std::unique_ptr<TChmFile> file = TChmFile::open(path);
    if (!file)
        return pages;
    for (QString name : file->fileNames()) {
        if (name.startsWith(u'/'))
            name.remove(0, 1);
        const qsizetype slash = name.lastIndexOf(u'/');
        name = name.left(slash + 1) + name.mid(slash + 1).toLower();
        if (!name.contains(QLatin1String(".htm")))
            continue;
        pages << name.replace(u'/', u'\\');
    }
    return pages;
}

} // namespace tess
