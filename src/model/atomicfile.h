#pragma once
// Replacing a file in one step: the new content goes to a fresh file in the same folder, is
// flushed to disk, and is renamed over the old one. Readers see the old file or the new one,
// never a mixture, and a failure leaves the old file untouched.

#include <string>
#include <string_view>

namespace tess {

struct TAtomicWriteResult {
    bool ok = true;
    std::string message;  ///< "Cannot create file "PATH". REASON" and the like, for the user
    explicit operator bool() const { return ok; }
};

/// Writes `bytes` to `path` as described above. An existing file keeps its permission bits; a
/// symbolic link at `path` stays and the file it points to is replaced.
TAtomicWriteResult writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace tess
