#include "atomicfile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

std::string systemReason(int error) { return std::strerror(error); }

TAtomicWriteResult failure(const char* what, const std::string& path, int error)
{
    return {false, std::string(what) + " \"" + path + "\". " + systemReason(error)};
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

/// The path whose file is really replaced: the target of a symbolic link, else `path` itself.
std::string resolvedTarget(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buffer[PATH_MAX];
        if (realpath(path.c_str(), buffer))
            return buffer;
    }
    return path;
}

/// Creates a new file beside `target` with a name nobody else uses; returns its descriptor.
int createTemporary(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/." + base + "." + std::to_string(getpid()) + "-" +
                   std::to_string(counter++) + "-" + std::to_string(stamp % 1000000) + ".tmp";
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TAtomicWriteResult writeFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string target = resolvedTarget(path);

    std::string tempPath;
    const int fd = createTemporary(target, tempPath);
    if (fd < 0)
        return failure("Cannot create file", path, errno);

    auto abandon = [&](int error) {
        close(fd);
        unlink(tempPath.c_str());
        return failure("Cannot write file", path, error);
    };

    struct stat old {};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);

    if (!writeAll(fd, bytes))
        return abandon(errno);
    if (fsync(fd) != 0)
        return abandon(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(tempPath.c_str());
        return failure("Cannot write file", path, error);
    }
    if (rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(tempPath.c_str());
        return failure("Cannot create file", path, error);
    }
    // Make the rename itself durable; a failure here does not undo the save.
    const int dir = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

} // namespace tess
