#include "helpviewer.h"

#include "import/chmfile.h"
#include "import/htmlencoding.h"
#include "import/sitemap.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tess {

namespace {

const QString kScheme = QStringLiteral("chm");
constexpr int kPageRole = Qt::UserRole;

} // namespace

TChmBrowser::TChmBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
}

QUrl TChmBrowser::pageUrl(const QString& objectPath)
{
    QUrl url;
    url.setScheme(kScheme);
    QString path = TChmFile::objectPath(objectPath);
    QString fragment;
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    url.setPath(path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

QVariant TChmBrowser::loadResource(int type, const QUrl& name)
{
    QUrl url = name;
    if (url.isRelative())
        url = source().resolved(url);
    if (url.scheme() != kScheme || !m_file)
        return {};
    const std::optional<QByteArray> data = m_file->read(url.path());
    if (!data)
        return {};
    if (type == QTextDocument::ImageResource) {
        QImage image;
        image.loadFromData(*data);
        return image;
    }
    return *data;
}

THelpViewer::THelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), m_tree(new QTreeWidget), m_browser(new TChmBrowser)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* splitter = new QSplitter(Qt::Horizontal);
    m_tree->setHeaderHidden(true);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 560});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(800, 600);

    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, kPageRole).toString();
        if (!page.isEmpty())
            showPage(page);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, kPageRole).toString();
        if (!page.isEmpty())
            showPage(page);
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpViewer::followLink);
}

THelpViewer::~THelpViewer()
{
    // The browser refers to the file; let it go first.
    m_browser->setFile(nullptr);
}

bool THelpViewer::openFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_file && absolute == m_fileName)
        return true;
    std::unique_ptr<TChmFile> file = TChmFile::open(absolute);
    if (!file)
        return false;
    m_browser->setFile(file.get());
    m_browser->clear();
    m_file = std::move(file);
    m_fileName = absolute;
    setWindowTitle(m_file->title().isEmpty() ? QFileInfo(absolute).fileName() : m_file->title());
    fillContents();
    return true;
}

void THelpViewer::fillContents()
{
    const QString hhc = m_file->contentsFile();
    std::optional<QByteArray> data = hhc.isEmpty() ? std::nullopt : m_file->read(hhc);
    setContents(data ? readSitemap(decodeHtmlBytes(*data)) : std::vector<TSitemapEntry>());
}

void THelpViewer::setContents(const std::vector<TSitemapEntry>& entries)
{
    m_tree->clear();
    // The open items by level, built as a stack: an entry becomes the child of the nearest
    // entry before it that stands at a lower level. Levels are bounded, so is the tree.
    std::vector<std::pair<QTreeWidgetItem*, int>> open;
    for (const TSitemapEntry& entry : entries) {
        while (!open.empty() && open.back().second >= entry.Level)
            open.pop_back();
        auto* item = open.empty() ? new QTreeWidgetItem(m_tree)
                                  : new QTreeWidgetItem(open.back().first);
        item->setText(0, entry.Name);
        const TLocalTarget target = localTarget(entry.Local);
        if (!target.Path.isEmpty())
            item->setData(0, kPageRole, target.Anchor.isEmpty() ? target.Path
                                                                : target.Path + u'#' + target.Anchor);
        open.emplace_back(item, entry.Level);
    }
    m_tree->expandAll();
}

bool THelpViewer::showPage(const QString& objectPath)
{
    if (!m_file)
        return false;
    QString page = objectPath;
    const qsizetype hash = page.indexOf(u'#');
    if (!m_file->contains(hash >= 0 ? page.left(hash) : page))
        return false;
    m_browser->setSource(TChmBrowser::pageUrl(page), QTextDocument::HtmlResource);
    selectContentsEntry();
    return true;
}

void THelpViewer::selectContentsEntry()
{
    // The first contents entry that names the page shown, if any.
    const QString shown = currentPage().mid(1);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QString local = (*it)->data(0, kPageRole).toString();
        local.truncate(local.indexOf(u'#') >= 0 ? local.indexOf(u'#') : local.size());
        if (local == shown) {
            const QSignalBlocker block(m_tree);
            m_tree->setCurrentItem(*it);
            return;
        }
    }
}

bool THelpViewer::showDefaultTopic()
{
    if (!m_file)
        return false;
    if (!m_file->defaultTopic().isEmpty() && showPage(m_file->defaultTopic()))
        return true;
    // Without a default topic, the first page of the contents.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QString page = m_tree->topLevelItem(i)->data(0, kPageRole).toString();
        if (!page.isEmpty() && showPage(page))
            return true;
    }
    return false;
}

QString THelpViewer::currentPage() const
{
    const QUrl url = m_browser->source();
    return url.scheme() == kScheme ? url.path() : QString();
}

void THelpViewer::followLink(const QUrl& url)
{
    const QUrl target = url.isRelative() ? m_browser->source().resolved(url) : url;
    if (target.scheme() == kScheme) {
        if (target.path() == m_browser->source().path() && target.hasFragment()) {
            m_browser->scrollToAnchor(target.fragment());
        } else {
            m_browser->setSource(target, QTextDocument::HtmlResource);
            selectContentsEntry();
        }
        return;
    }
    // Addresses outside the help file (web pages, mail) go to the desktop.
    if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https")
        || target.scheme() == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

} // namespace tess
