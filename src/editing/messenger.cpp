#include "messenger.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class TBoxMessenger final : public TMessenger {
public:
    void showMessage(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, QApplication::applicationName(), text);
    }
};

} // namespace

TMessenger& standardMessenger()
{
    static TBoxMessenger messenger;  // stateless
    return messenger;
}
