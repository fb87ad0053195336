#pragma once
// Read access to a compiled HTML Help file: its pages and pictures by name, its default topic
// and its contents (sitemap) tree.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct chmFile;

namespace tess {

/// One entry of a contents (sitemap) file.
struct TSitemapEntry {
    QString Name;
    QString Local;  ///< page path inside the help file, "/" separated, without leading "/"
    std::vector<TSitemapEntry> Children;
};

/// Parses the entries of a contents (.hhc) file, keeping the nesting of its lists.
std::vector<TSitemapEntry> parseSitemap(const QString& html);

class TChmFile {
public:
    /// Opens the file; nullptr when it does not exist or is not a compiled help file.
    static std::unique_ptr<TChmFile> open(const QString& path);
    ~TChmFile();
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;

    /// The bytes of the object at `path` ("/htm/5.htm" or "htm/5.htm"; "\" is taken as "/"),
    /// or nothing when there is no such object or it is too large to read.
    std::optional<QByteArray> read(const QString& path) const;
    bool contains(const QString& path) const;

    /// The default topic from the file's system data, with a leading "/"; empty when none.
    QString defaultTopic() const { return m_defaultTopic; }
    /// The contents file's path, with a leading "/"; empty when none.
    QString contentsFile() const { return m_contentsFile; }
    QString title() const { return m_title; }

    /// Normalises an object path: "/" separators and one leading "/".
    static QString objectPath(const QString& path);

private:
    explicit TChmFile(chmFile* handle);
    void readSystemData();

    chmFile* m_handle;
    QString m_defaultTopic;
    QString m_contentsFile;
    QString m_title;
};

} // namespace tess
