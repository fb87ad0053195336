// Feeds any bytes to the project reader. Whatever comes in, the reader returns a result and
// never crashes; a project that loads is written, read back and written again, and the two
// texts must be the same.

#include "model/contentstree.h"
#include "model/projectfile.h"
#include "model/tproperties.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tess;
    TProperties properties;
    TContentsTree tree;
    const TLoadResult result =
        readProjectText(std::string_view(reinterpret_cast<const char*>(data), size), properties, tree);
    if (!result)
        return 0;

    const std::string written = projectText(properties, tree);
    TProperties againProperties;
    TContentsTree againTree;
    const TLoadResult again = readProjectText(written, againProperties, againTree);
    if (!again || projectText(againProperties, againTree) != written) {
        std::fprintf(stderr, "written project does not read back the same: %s\n", again.message.c_str());
        __builtin_trap();
    }
    return 0;
}
