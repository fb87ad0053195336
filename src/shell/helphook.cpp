#include "helphook.h"

#include "helpviewer.h"

namespace tess {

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
