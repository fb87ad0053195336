#pragma once
// The one-line input dialog: a caption, one text field, OK (default) and Cancel. Placed in
// the middle of the screen; the field has the focus when it is shown.

#include <QDialog>

class QLineEdit;

class TfrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget* parent = nullptr);

    /// Sets the caption and the field's text.
    void prepare(const QString& caption, const QString& text);
    QString text() const;
    QLineEdit* field() const { return m_field; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field;
};
