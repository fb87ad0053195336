#include "propertiesprompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>

namespace tess {

namespace {

class TStandardPrompts final : public TPropertiesPrompts {
public:
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override
    {
        const QColor color = QColorDialog::getColor(initial, parent);
        if (!color.isValid())
            return std::nullopt;
        return color;
    }

    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override
    {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent);
        if (!ok)
            return std::nullopt;
        return font;
    }

    QString choosePictureFile(QWidget* parent, const QString& current) override
    {
        return QFileDialog::getOpenFileName(
            parent, QString(), QFileInfo(current).path(),
            QStringLiteral("Pictures (*.gif *.png *.jpg *.jpeg *.bmp);;All Files (*)"));
    }

    void showError(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, QStringLiteral("Tessarin"), text);
    }
};

} // namespace

std::unique_ptr<TPropertiesPrompts> makeStandardPrompts()
{
    return std::make_unique<TStandardPrompts>();
}

} // namespace tess
