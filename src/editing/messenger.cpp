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
    bool askYesNo(QWidget* parent, const QString& text) override
    {
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }
};

} // namespace

TMessenger& standardMessenger()
{
    static TBoxMessenger messenger;  // stateless
    return messenger;
}
