#pragma once
// A label that behaves like a link: blue text, underlined while the mouse is over it, a click
// emits clicked().

#include <QLabel>

namespace tess {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setUnderlined(bool on);
    bool isUnderlined() const;

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateColour();
};

} // namespace tess
