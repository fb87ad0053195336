// Feeds any bytes to the contents file reader, as the help viewer and the importer read them:
// decoded as a page, read into entries, each "Local" value resolved. Whatever comes in, levels
// stay within their bound and no resolved path climbs out of the help file.

#include "import/htmlencoding.h"
#include "import/sitemap.h"
#include "model/report.h"

#include <cstdint>
#include <cstdio>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tess;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TCollectingReporter reporter;
    const std::vector<TSitemapEntry> entries = readSitemap(decodeHtmlBytes(bytes), &reporter);
    for (const TSitemapEntry& entry : entries) {
        if (entry.Level < -1 || entry.Level > kMaxSitemapLevel)
            fail("level out of bounds");
        const TLocalTarget target = localTarget(entry.Local);
        if (target.Path.startsWith(u'/') || target.Path == QLatin1String("..")
            || target.Path.startsWith(QLatin1String("../")) || target.Path.contains(QLatin1String("/../")))
            fail("resolved path leaves the help file");
        if (target.External && !target.Path.isEmpty())
            fail("external address with a path");
    }
    if (reporter.Warnings.size() > 1)
        fail("more than one warning");
    return 0;
}
