#include "staging.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <cstdlib>
#include <cstring>
#include <cerrno>

namespace fs = std::filesystem;

namespace tess {

TStagingFolder::TStagingFolder(std::string targetFolder) : m_target(std::move(targetFolder))
{
    std::string templ = m_target + "/.tessarin-build-XXXXXX";
    if (char* made = mkdtemp(templ.data()))
        m_path = made;
    else
        m_error = "Cannot create a folder in \"" + m_target + "\". " + std::strerror(errno);
}

TStagingFolder::~TStagingFolder()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string TStagingFolder::commit()
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_path, ec))
        entries.push_back(entry);
    if (ec)
        return "Cannot read \"" + m_path + "\". " + ec.message();
    for (const fs::directory_entry& entry : entries) {
        const fs::path name = entry.path().filename();
        const fs::path target = fs::path(m_target) / name;
        if (entry.is_directory() && !entry.is_symlink()) {
            const fs::path aside = fs::path(m_path) / (".old-" + name.string());
            bool hadOld = false;
            if (fs::exists(fs::symlink_status(target))) {
                fs::rename(target, aside, ec);
                if (ec)
                    return "Cannot replace \"" + target.string() + "\". " + ec.message();
                hadOld = true;
            }
            fs::rename(entry.path(), target, ec);
            if (ec) {
                const std::string message = "Cannot replace \"" + target.string() + "\". " + ec.message();
                if (hadOld)
                    fs::rename(aside, target, ec);
                return message;
            }
        } else {
            fs::rename(entry.path(), target, ec);
            if (ec)
                return "Cannot replace \"" + target.string() + "\". " + ec.message();
        }
    }
    return {};
}

} // namespace tess
