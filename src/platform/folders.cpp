#include "folders.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

/// Owns an open directory stream.
class TDirStream {
public:
    explicit TDirStream(int fd) : m_dir(fd >= 0 ? fdopendir(fd) : nullptr)
    {
        if (fd >= 0 && !m_dir)
            close(fd);
    }
    ~TDirStream()
    {
        if (m_dir)
            closedir(m_dir);
    }
    TDirStream(const TDirStream&) = delete;
    TDirStream& operator=(const TDirStream&) = delete;

    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

bool matches(const char* name, const QByteArray& mask)
{
    return mask == "*.*" || mask == "*" || fnmatch(mask.constData(), name, 0) == 0;
}

/// Empties the folder open as `fd` (taken over). Every step works relative to an open folder
/// and opens sub-folders with O_NOFOLLOW, so a link swapped in meanwhile is not followed either.
bool emptyFolder(int fd, const QByteArray& mask)
{
    TDirStream dir(fd);
    if (!dir.get())
        return false;
    const int dirFd = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || !matches(name, mask))
            continue;
        struct stat st {};
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISDIR(st.st_mode)) {
            const int sub = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !emptyFolder(sub, mask))
                return false;
            if (unlinkat(dirFd, name, AT_REMOVEDIR) != 0)
                return false;
        } else if (unlinkat(dirFd, name, 0) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool deleteFolderContents(const QString& folder, const QString& mask)
{
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    return emptyFolder(fd, QFile::encodeName(mask));
}

} // namespace tess
