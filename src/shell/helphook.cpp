#include "helphook.h"

#include "helpviewer.h"

#include <QApplication>
#include <QDialog>

namespace tess {

namespace {

/// A modal dialog blocks every window but its own: asked for help while one is open, the
/// viewer becomes a window of that dialog, so it shows in front of it and takes input.
/// Otherwise it is a window of its own again.
void placeOverModalDialog(THelpViewer* viewer)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == viewer)
        return;
    QWidget* owner = modal && modal->isVisible() ? modal : nullptr;
    if (viewer->parentWidget() == owner)
        return;
    const bool visible = viewer->isVisible();
    const QRect geometry = viewer->geometry();
    viewer->setParent(owner, Qt::Window);
    if (visible) {
        viewer->setGeometry(geometry);
        viewer->show();
    }
    // When the dialog ends, the viewer stays open as a window of its own.
    if (auto* dialog = qobject_cast<QDialog*>(owner)) {
        QObject::connect(dialog, &QDialog::finished, viewer, [viewer] {
            if (viewer->parentWidget())
                placeOverModalDialog(viewer);
        }, Qt::SingleShotConnection);
    }
}

} // namespace

THelpHook::THelpHook(QString helpFile) : m_helpFile(std::move(helpFile)) {}

THelpHook::~THelpHook()
{
    closeAll();
}

QString THelpHook::contextPage(int context)
{
    return QStringLiteral("/htm/%1.htm").arg(context);
}

bool THelpHook::help(Command command, int context)
{
    if (command == Quit)
        return true;
    if (!m_viewer)
        m_viewer = new THelpViewer;  // a top-level window; closeAll() releases it
    placeOverModalDialog(m_viewer);
    if (!m_viewer->openFile(m_helpFile))
        return false;
    const bool shown = context > 0 ? m_viewer->showPage(contextPage(context))
                                   : m_viewer->showDefaultTopic();
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    return shown;
}

THelpViewer* THelpHook::viewer() const
{
    return m_viewer.data();
}

void THelpHook::closeAll()
{
    delete m_viewer.data();
}

} // namespace tess
