// The program's help: a compiled help file made here with chmcmd, shown by the built-in viewer.

#include "import/sitemap.h"
#include "shell/helphook.h"
#include "shell/helpviewer.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tess;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray page(const QByteArray& title, const QByteArray& body)
{
    return "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>" + body
           + "</body></html>\n";
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void contextPageIsShown();
    void contextZeroShowsDefaultTopic();
    void linksStayInsideTheFile();
    void contentsTreeKeepsNesting();
    void quitAndMissingFile();
    void deepContentsAreBounded();
    void backForwardAndHome();
    void keysCloseTheViewer();
    void indexAndSearchTabs();
    void inFrontOfAModalDialog();

private:
    QTemporaryDir m_dir;
    QString m_chm;
};

void TestHelpViewer::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chmcmd")).isEmpty())
        QSKIP("chmcmd is not installed");
    const QString root = m_dir.path();
    writeText(root + "/help.hhp",
              "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=tessarin.chm\r\n"
              "Contents file=help.hhc\r\nIndex file=help.hhk\r\nDefault topic=htm/welcome.htm\r\n"
              "Language=0x409 English (United States)\r\nTitle=Tessarin Help\r\n\r\n"
              "[FILES]\r\nhtm/welcome.htm\r\nhtm/5.htm\r\nhtm/8.htm\r\nhtm/15.htm\r\nimg/dot.png\r\n");
    writeText(root + "/htm/welcome.htm", page("Welcome", "<p>Start here. <a href=\"15.htm\">Contents window</a></p>"));
    writeText(root + "/htm/5.htm", page("Build dialog", "<p><img src=\"../img/dot.png\"> Building.</p>"));
    writeText(root + "/htm/8.htm", page("Import dialog", "<p>Importing.</p>"));
    writeText(root + "/htm/15.htm", page("Contents window", "<p>The tree. <a href=\"5.htm#x\">Build</a></p>"));
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QDir().mkpath(root + "/img");
    QVERIFY(dot.save(root + "/img/dot.png"));
    writeText(root + "/help.hhc",
              "<html><body>\n<ul>\n"
              "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Welcome\">"
              "<param name=\"Local\" value=\"htm/welcome.htm\"></object>\n"
              "<ul>\n<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Build &amp; run\">"
              "<param name=\"Local\" value=\"htm/5.htm\"></object>\n"
              "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Import\">"
              "<param name=\"Local\" value=\"htm/8.htm\"></object>\n</ul>\n"
              "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Contents window\">"
              "<param name=\"Local\" value=\"htm/15.htm\"></object>\n"
              "</ul>\n</body></html>\n");
    writeText(root + "/help.hhk",
              "<html><body>\n<ul>\n"
              "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"building\">"
              "<param name=\"Local\" value=\"htm/5.htm\"></object>\n"
              "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"importing\">"
              "<param name=\"Local\" value=\"htm/8.htm\"></object>\n"
              "</ul>\n</body></html>\n");
    QProcess chmcmd;
    chmcmd.setWorkingDirectory(root);
    chmcmd.start(QStringLiteral("chmcmd"), {QStringLiteral("help.hhp")});
    QVERIFY(chmcmd.waitForFinished(30000));
    m_chm = root + "/tessarin.chm";
    QVERIFY2(QFileInfo(m_chm).size() > 0, chmcmd.readAll().constData());
}

void TestHelpViewer::contextPageIsShown()
{
    THelpHook hook(m_chm);
    QVERIFY(hook.help(THelpHook::ShowContext, 5));
    QVERIFY(hook.viewer());
    QCOMPARE(hook.viewer()->currentPage(), QStringLiteral("/htm/5.htm"));
    QVERIFY(hook.viewer()->browser()->toPlainText().contains(QStringLiteral("Building.")));
    // The picture came out of the help file too.
    const QVariant image = hook.viewer()->browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("../img/dot.png")));
    QCOMPARE(image.value<QImage>().size(), QSize(4, 4));

    QVERIFY(hook.help(THelpHook::ShowContext, 15));
    QCOMPARE(hook.viewer()->currentPage(), QStringLiteral("/htm/15.htm"));
    // A context without a page: the viewer stays, the request reports it.
    QVERIFY(!hook.help(THelpHook::ShowContext, 77));

    hook.closeAll();
    QVERIFY(!hook.viewer());
}

void TestHelpViewer::contextZeroShowsDefaultTopic()
{
    THelpHook hook(m_chm);
    QVERIFY(hook.help(THelpHook::ShowContext, 0));
    QCOMPARE(hook.viewer()->currentPage(), QStringLiteral("/htm/welcome.htm"));
    QCOMPARE(hook.viewer()->windowTitle(), QStringLiteral("Tessarin Help"));
}

void TestHelpViewer::linksStayInsideTheFile()
{
    THelpViewer viewer;
    QVERIFY(viewer.openFile(m_chm));
    QVERIFY(viewer.showPage(QStringLiteral("/htm/welcome.htm")));
    Q_EMIT viewer.browser()->anchorClicked(QUrl(QStringLiteral("15.htm")));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/15.htm"));
    QCOMPARE(viewer.contentsTree()->currentItem()->text(0), QStringLiteral("Contents window"));
    Q_EMIT viewer.browser()->anchorClicked(QUrl(QStringLiteral("5.htm#x")));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/5.htm"));
}

void TestHelpViewer::contentsTreeKeepsNesting()
{
    THelpViewer viewer;
    QVERIFY(viewer.openFile(m_chm));
    QTreeWidget* tree = viewer.contentsTree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Welcome"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Build & run"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Contents window"));
    Q_EMIT tree->itemClicked(tree->topLevelItem(0)->child(1), 0);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/8.htm"));
}

void TestHelpViewer::quitAndMissingFile()
{
    THelpHook quit(m_chm);
    QVERIFY(quit.help(THelpHook::Quit, 0));
    QVERIFY(!quit.viewer());

    THelpHook missing(m_dir.filePath(QStringLiteral("nothing.chm")));
    QVERIFY(!missing.help(THelpHook::ShowContext, 5));
}

void TestHelpViewer::deepContentsAreBounded()
{
    // Upper-case tags, unquoted values, backslashes, a list that opens before any entry.
    THelpViewer viewer;
    viewer.setContents(readSitemap(QStringLiteral(
        "<UL><UL><LI><OBJECT type=text/sitemap><PARAM NAME=Name VALUE='A'>"
        "<PARAM name=\"Local\" value=\"htm\\a.htm\"></OBJECT></UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\"></OBJECT>"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"/b1.htm\">"
        "<param name=\"Name\" value=\"B1\"></OBJECT></UL></UL>")));
    QTreeWidget* tree = viewer.contentsTree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("htm/a.htm"));
    QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("B1"));
    QCOMPARE(tree->topLevelItem(1)->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("b1.htm"));

    // A hostile contents file nests 100,000 lists. The tree stops growing deeper at the
    // bound, and building and freeing it does not overflow the stack.
    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("<ul><li><object><param name=Name value=e></object>");
    viewer.setContents(readSitemap(deep));
    int depth = 0;
    for (QTreeWidgetItem* item = tree->topLevelItem(0); item && item->childCount() > 0;
         item = item->child(0))
        ++depth;
    QCOMPARE(depth, kMaxSitemapLevel);
    viewer.setContents({});
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void TestHelpViewer::backForwardAndHome()
{
    THelpViewer viewer;
    QVERIFY(viewer.openFile(m_chm));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(!viewer.backAction()->isEnabled());
    QVERIFY(viewer.showPage(QStringLiteral("/htm/welcome.htm")));
    QVERIFY(viewer.showPage(QStringLiteral("/htm/5.htm")));
    QVERIFY(viewer.showPage(QStringLiteral("/htm/8.htm")));
    QVERIFY(viewer.backAction()->isEnabled());

    // Alt+Left goes back, and the contents tree follows the page shown.
    QTest::keyClick(&viewer, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/5.htm"));
    QCOMPARE(viewer.contentsTree()->currentItem()->text(0), QStringLiteral("Build & run"));
    viewer.goBack();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/welcome.htm"));
    QCOMPARE(viewer.contentsTree()->currentItem()->text(0), QStringLiteral("Welcome"));
    QVERIFY(viewer.forwardAction()->isEnabled());
    QTest::keyClick(&viewer, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/5.htm"));
    viewer.forwardAction()->trigger();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/8.htm"));
    QCOMPARE(viewer.contentsTree()->currentItem()->text(0), QStringLiteral("Import"));

    viewer.homeAction()->trigger();
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/welcome.htm"));
}

void TestHelpViewer::keysCloseTheViewer()
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape),
                                      QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        THelpViewer viewer;
        QVERIFY(viewer.openFile(m_chm));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTest::keyClick(&viewer, key.key(), key.keyboardModifiers());
        QVERIFY(!viewer.isVisible());
    }
}

void TestHelpViewer::indexAndSearchTabs()
{
    THelpViewer viewer;
    QVERIFY(viewer.openFile(m_chm));
    QStringList tabs;
    for (int i = 0; i < viewer.tabs()->count(); ++i)
        tabs << viewer.tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"&Contents", "&Index", "&Search"}));

    // Typing in the index finds the keyword; Enter shows its page.
    QCOMPARE(viewer.indexList()->count(), 2);
    QTest::keyClicks(viewer.indexBox(), QStringLiteral("imp"));
    QCOMPARE(viewer.indexList()->currentItem()->text(), QStringLiteral("importing"));
    QTest::keyClick(viewer.indexBox(), Qt::Key_Return);
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/8.htm"));

    // The full-text search finds the pages holding every word, listed by title.
    QCOMPARE(viewer.searchPages(QStringLiteral("THE tree")), QStringList{"/htm/15.htm"});
    QCOMPARE(viewer.searchPages(QStringLiteral("importing")), QStringList{"/htm/8.htm"});
    viewer.runSearch(QStringLiteral("building"));
    QCOMPARE(viewer.searchResults()->count(), 1);
    QCOMPARE(viewer.searchResults()->item(0)->text(), QStringLiteral("Build & run"));
    Q_EMIT viewer.searchResults()->itemActivated(viewer.searchResults()->item(0));
    QCOMPARE(viewer.currentPage(), QStringLiteral("/htm/5.htm"));
    viewer.runSearch(QStringLiteral("zebra"));
    QCOMPARE(viewer.searchResults()->count(), 1);
    QCOMPARE(viewer.searchResults()->item(0)->flags(), Qt::NoItemFlags);  // a note, not a page

    // A help file without an index shows no index tab.
    viewer.setIndex({});
    QCOMPARE(viewer.tabs()->count(), 2);
}

void TestHelpViewer::inFrontOfAModalDialog()
{
    THelpHook hook(m_chm);
    QDialog dialog;
    bool shownOverDialog = false;
    bool takesInput = false;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(hook.help(THelpHook::ShowContext, 5));  // F1 or Help in the dialog
        THelpViewer* viewer = hook.viewer();
        // A window of the dialog: in front of it and not blocked by its modality.
        shownOverDialog = viewer->isVisible() && viewer->isWindow() && viewer->parentWidget() == &dialog;
        // It takes the focus from the dialog and answers keys while the dialog runs.
        if (!QTest::qWaitForWindowActive(viewer))
            return dialog.reject();
        viewer->showPage(QStringLiteral("/htm/8.htm"));
        QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier);
        takesInput = viewer->currentPage() == QStringLiteral("/htm/5.htm");
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(shownOverDialog);
    QVERIFY(takesInput);
    // The dialog ended: the viewer stays open as a window of its own.
    QVERIFY(hook.viewer());
    QVERIFY(!hook.viewer()->parentWidget());
    QVERIFY(hook.viewer()->isVisible());
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
