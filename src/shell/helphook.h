#pragma once
// Every help request of the program goes to this hook: it shows the program's own compiled
// help file at a context's page in a help viewer window that belongs to the desktop.

#include <QPointer>
#include <QString>

namespace tess {

class THelpViewer;

class THelpHook {
public:
    enum Command { ShowContext, Quit };

    /// `helpFile`: the program's compiled help file (its name with ".chm", in its data folder).
    explicit THelpHook(QString helpFile);
    ~THelpHook();

    /// Quit is answered without action (true). Any other request opens the help file at the
    /// page "htm/<context>.htm" for a context > 0, else at its default topic; false when the
    /// file or the page cannot be shown.
    bool help(Command command, int context);
    /// Closes every help viewer window (at exit).
    void closeAll();

    const QString& helpFile() const { return m_helpFile; }
    /// The page a context number shows ("/htm/5.htm").
    static QString contextPage(int context);
    /// The viewer window, or nullptr while none is open.
    THelpViewer* viewer() const;

private:
    QString m_helpFile;
    QPointer<THelpViewer> m_viewer;
};

} // namespace tess
