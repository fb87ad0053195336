#pragma once
// The language dialog: a list of the interface languages with their flags.

#include <QDialog>

class QListWidget;

namespace tess {

class TfrmLanguage : public QDialog {
    Q_OBJECT
public:
    /// Selects the entry equal to `current`; none when it is not offered.
    explicit TfrmLanguage(const QString& current, QWidget* parent = nullptr);

    /// The selected language; empty when no entry is selected.
    QString selectedLanguage() const;
    void selectLanguage(const QString& name);
    QListWidget* list() const { return m_list; }

    /// "&OK": with a selected entry hides the dialog, emits languageChosen and accepts;
    /// without one nothing happens.
    void ok();

Q_SIGNALS:
    void languageChosen(const QString& language);

private:
    QListWidget* m_list;
};

/// The flag picture of a language, 24 x 13 pixels.
QPixmap languageFlag(const QString& language);

} // namespace tess
