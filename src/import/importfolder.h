#pragma once
// The folder a help project is imported from: the folder of a contents file, or the private
// temporary folder a compiled help file is extracted into. Every file the import reads (pages,
// pictures) is looked up here, and nothing outside it is ever read.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tess {

class TChmFile;

class TImportFolder {
public:
    /// `root`: the folder; `chm`: when given, a file missing from the folder is fetched from
    /// the compiled help file by name first (not owned; must outlive this object).
    explicit TImportFolder(const QString& root, const TChmFile* chm = nullptr);

    const QString& root() const { return m_root; }

    /// The full path of the file at `relative` ("/" separated, already folded: no "..");
    /// a letter-case mismatch is forgiven, as the help files' home system ignores case. Empty
    /// when there is no such file or it resolves (through links) outside the folder.
    QString find(const QString& relative) const;

    /// The bytes of that file, at most `limit` bytes long; nothing when find() finds nothing
    /// or the file is larger.
    std::optional<QByteArray> read(const QString& relative, qint64 limit = 64 * 1024 * 1024) const;

private:
    QString findExact(const QString& relative) const;
    QString findIgnoringCase(const QString& relative) const;
    bool inside(const QString& path) const;
    bool fetch(const QString& relative) const;

    QString m_root;
    QString m_canonicalRoot;
    const TChmFile* m_chm;
};

/// Where a picture's address points, relative to the import folder: "src" of an "img" on a
/// page at `pagePath`. Empty for addresses outside the folder (web addresses, "data:",
/// paths that climb above the folder).
QString picturePath(const QString& pagePath, const QString& source);

} // namespace tess
