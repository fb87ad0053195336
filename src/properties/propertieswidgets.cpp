#include "propertieswidgets.h"

#include "propertiesrules.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace tess {

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    label->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* navyLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    setTextColor(label, QColor(0, 0, 128));
    return label;
}

QLabel* linkSample(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("Contents"), parent);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    setTextColor(label, QColor(0, 128, 0));
    return label;
}

QPixmap entryIcon()
{
    QPixmap pixmap(12, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(11, 4), QPoint(11, 13),
                                  QPoint(0, 13)}));
    painter.drawLine(7, 0, 7, 4);
    painter.drawLine(7, 4, 11, 4);
    painter.setPen(QColor(0, 0, 160));
    for (int y = 6; y <= 11; y += 2)
        painter.drawLine(2, y, 9, y);
    return pixmap;
}

QPixmap pagePicture(bool landscape)
{
    const QSize page = landscape ? QSize(40, 30) : QSize(30, 40);
    QPixmap pixmap(42, 42);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect sheet(QPoint((42 - page.width()) / 2, (42 - page.height()) / 2), page);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0, 0, 160));
    for (int y = sheet.top() + 5; y < sheet.bottom() - 3; y += 4)
        painter.drawLine(sheet.left() + 4, y, sheet.right() - 4, y);
    return pixmap;
}


void showColor(QAbstractButton* button, TColor color)
{
    const QSize size(24, 14);
    QPixmap picture(size);
    picture.fill(toQColor(color));
    QPainter painter(&picture);
    painter.setPen(button->palette().color(QPalette::WindowText));
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    painter.end();
    button->setIcon(picture);
    button->setIconSize(size);
    button->setToolTip(toQColor(color).name().toUpper());
}

TSwatch::TSwatch(QWidget* parent)
    : QLabel(parent)
{
    setFixedSize(40, 20);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void TSwatch::setColor(TColor color)
{
    m_color = color;
    setBackground(this, toQColor(color));
}

void TPreviewStrip::build(QWidget* parent, const QString& prefix)
{
    strip = new QWidget(parent);
    strip->setObjectName(prefix + QStringLiteral("TopStrip"));
    contents = linkSample(strip);
    contents->setObjectName(prefix + QStringLiteral("ContentsLink"));
    prior = new QLabel(strip);
    prior->setObjectName(prefix + QStringLiteral("ImgPrior"));
    next = new QLabel(strip);
    next->setObjectName(prefix + QStringLiteral("ImgNext"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(contents);
    layout->addStretch(1);
    layout->addWidget(prior);
    layout->addWidget(next);
}

void TPreviewStrip::show(const TTopStrip& state)
{
    contents->setVisible(state.contentsLinkVisible);
    prior->setVisible(state.arrowsVisible);
    next->setVisible(state.arrowsVisible);
    strip->setVisible(state.visible);
}

void TPreviewStrip::setPictures(const QImage& priorImage, const QImage& nextImage)
{
    prior->setPixmap(QPixmap::fromImage(priorImage));
    next->setPixmap(QPixmap::fromImage(nextImage));
}

TRangeValidator::TRangeValidator(const TNumberRange& range, QObject* parent)
    : QDoubleValidator(parent)
{
    setLocale(QLocale::c());
    setNotation(QDoubleValidator::StandardNotation);
    setNumberRange(range);
}

void TRangeValidator::setNumberRange(const TNumberRange& range)
{
    setRange(range.minimum, range.maximum, range.decimals);
}

void TRangeValidator::fixup(QString& input) const
{
    bool ok = false;
    const double value = QLocale::c().toDouble(input.trimmed(), &ok);
    if (ok)
        input = realText(std::clamp(value, bottom(), top()));
}

void setNumberRange(QLineEdit* box, const TNumberRange& range)
{
    if (auto* validator = dynamic_cast<const TRangeValidator*>(box->validator()))
        const_cast<TRangeValidator*>(validator)->setNumberRange(range);
    else
        box->setValidator(new TRangeValidator(range, box));
}

} // namespace tess
