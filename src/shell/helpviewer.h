#pragma once
// A small viewer of compiled help: the contents tree beside the page, pages and pictures read
// from the help file. Links inside the help file stay in the viewer; other addresses go to
// the desktop's default program.

#include <QTextBrowser>
#include <QWidget>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace tess {

class TChmFile;
struct TSitemapEntry;

/// The page view: resolves "chm:" addresses inside the open help file.
class TChmBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TChmBrowser(QWidget* parent = nullptr);
    void setFile(const TChmFile* file) { m_file = file; }
    QVariant loadResource(int type, const QUrl& name) override;

    /// The address of a page inside the help file.
    static QUrl pageUrl(const QString& objectPath);

private:
    const TChmFile* m_file = nullptr;
};

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);
    ~THelpViewer() override;

    /// Opens a help file; false when it cannot be opened (the viewer keeps its old file).
    bool openFile(const QString& path);
    const QString& fileName() const { return m_fileName; }
    /// Shows a page ("/htm/5.htm"); false when the file has no such page.
    bool showPage(const QString& objectPath);
    /// Shows the default topic (or the first page of the contents); false when none exists.
    bool showDefaultTopic();
    /// The page shown, as an object path; empty when none.
    QString currentPage() const;

    /// Fills the contents tree with a contents file's entries, nested by their levels.
    void setContents(const std::vector<TSitemapEntry>& entries);

    TChmBrowser* browser() const { return m_browser; }
    QTreeWidget* contentsTree() const { return m_tree; }

private:
    void fillContents();
    void followLink(const QUrl& url);
    void selectContentsEntry();

    std::unique_ptr<TChmFile> m_file;
    QString m_fileName;
    QTreeWidget* m_tree;
    TChmBrowser* m_browser;
};

} // namespace tess
