#include "messenger.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class TBoxMessenger final : public TMessenger {
public:
    void showMessage(QWidget* parent, const QString& text) override
    {
        // Titled with the program's name ("Tessarin"), not its file name.
        QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
    }
};

} // namespace

TMessenger& standardMessenger()
{
    static TBoxMessenger messenger;  // stateless
    return messenger;
}
