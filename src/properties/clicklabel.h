#pragma once
// A label that reports mouse clicks (the colour samples of the contents preview).

#include <QLabel>

namespace tess {

class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tess
