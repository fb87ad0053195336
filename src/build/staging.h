#pragma once
// A fresh folder beside the project that a build writes into. commit() moves every entry of
// it over the entry of the same name in the project's folder (a folder is swapped as a whole:
// the old one is renamed aside, the new one renamed in, the old one removed); destroying the
// staging folder without commit() removes it with everything in it.

#include <string>

namespace tess {

class TStagingFolder {
public:
    /// Creates ".tessarin-build-XXXXXX" in `targetFolder`; ok() tells whether it could.
    explicit TStagingFolder(std::string targetFolder);
    ~TStagingFolder();
    TStagingFolder(const TStagingFolder&) = delete;
    TStagingFolder& operator=(const TStagingFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }
    /// Moves the entries into the target folder; on failure returns a message (entries moved
    /// before the failure stay moved).
    std::string commit();

private:
    std::string m_target;
    std::string m_path;
    std::string m_error;
};

} // namespace tess
