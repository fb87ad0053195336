// Feeds any bytes to the compiled help reader as a file: open it, read its system data, its
// contents file and every page the contents name. Whatever comes in, the reader answers with
// data or with nothing, and never reads outside what it was given.

#include "import/chmfile.h"
#include "import/htmlencoding.h"
#include "import/sitemap.h"

#include <QString>

#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

/// The bytes as a file that only this process sees.
QString asFile(const std::uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("chm", 0);
    ftruncate(fd, 0);
    pwrite(fd, data, size, 0);
    return QString::fromStdString("/proc/self/fd/" + std::to_string(fd));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tess;
    const std::unique_ptr<TChmFile> file = TChmFile::open(asFile(data, size));
    if (!file)
        return 0;
    (void)file->read(file->defaultTopic());
    const std::optional<QByteArray> contents = file->read(file->contentsFile());
    if (!contents)
        return 0;
    int pages = 0;
    for (const TSitemapEntry& entry : readSitemap(decodeHtmlBytes(*contents))) {
        const TLocalTarget target = localTarget(entry.Local);
        if (!target.Path.isEmpty() && ++pages <= 64)
            (void)file->read(target.Path);
    }
    return 0;
}
