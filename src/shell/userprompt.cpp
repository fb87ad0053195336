#include "userprompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tess {

namespace {

const QString kProjectFilter = QStringLiteral("Tessarin Project (*.tpj);;All Files (*)");

QString boxTitle()
{
    return QApplication::applicationDisplayName();
}

} // namespace

bool TDialogPrompt::askYesNo(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, boxTitle(), text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void TDialogPrompt::inform(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, boxTitle(), text);
}

void TDialogPrompt::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, boxTitle(), text);
}

QString TDialogPrompt::saveFileName(QWidget* parent, const QString& proposed)
{
    QFileDialog dialog(parent, QString(), proposed, kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tpj"));
    // QFileDialog asks before overwriting an existing file in save mode.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TDialogPrompt::openFileName(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), QString(), kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("tpj"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace tess
