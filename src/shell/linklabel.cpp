#include "linklabel.h"

#include <QMouseEvent>

namespace tess {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    updateColour();
}

void TLinkLabel::setUnderlined(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

bool TLinkLabel::isUnderlined() const
{
    return font().underline();
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    if (isEnabled())
        setUnderlined(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    setUnderlined(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        updateColour();
    QLabel::changeEvent(event);
}

void TLinkLabel::updateColour()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, isEnabled() ? QColor(Qt::blue) : QColor(Qt::gray));
    setPalette(p);
}

} // namespace tess
