#include "frmresize.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tess {

namespace {

void paintPanel(QLabel* panel, const QColor& color)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

} // namespace

TfrmResize::TfrmResize(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResize"));
    setWindowTitle(QStringLiteral("Resize window"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_header = new QLabel(QStringLiteral("Header"), this);
    m_header->setObjectName(QStringLiteral("pnlHeader"));
    m_header->setFixedHeight(41);
    m_header->setAlignment(Qt::AlignCenter);
    m_header->setAutoFillBackground(true);
    m_header->setFrameStyle(QFrame::Panel | QFrame::Raised);

    m_topic = new QLabel(QStringLiteral("Topic Data"), this);
    m_topic->setObjectName(QStringLiteral("pnlTopic"));
    m_topic->setAlignment(Qt::AlignCenter);
    m_topic->setAutoFillBackground(true);
    m_topic->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Any place and size a WinHelp window may have, however small, must come back unchanged.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_topic->setMinimumSize(0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_topic, 1);

    resize(544, 375);
}

void TfrmResize::setSample(const QColor& header, const QColor& topic, const QRect& geometry)
{
    paintPanel(m_header, header);
    paintPanel(m_topic, topic);
    setGeometry(geometry);
}

QRect TfrmResize::sampleGeometry() const
{
    return geometry();
}

} // namespace tess
