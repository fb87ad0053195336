// tessarin [PROJECT.tpj]: the desktop program.

#include "shell/frmmain.h"
#include "shell/shellapp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarin"));

    tess::TStartupOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    std::unique_ptr<tess::TfrmMain> main = tess::startShell(options);
    main->showAtStoredPlace();
    return app.exec();
}
