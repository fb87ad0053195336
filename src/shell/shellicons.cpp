#include "shellicons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace tess {

namespace {

constexpr int kSize = 16;

QPixmap canvas()
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    return pm;
}

/// A letter or two drawn in the middle of the picture.
QIcon glyph(const QString& text, void (*style)(QFont&) = nullptr, QColor colour = Qt::black)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(text.size() > 1 ? 9 : 13);
    f.setBold(true);
    if (style)
        style(f);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return QIcon(pm);
}

/// Horizontal lines as a paragraph alignment picture.
QIcon lines(Qt::Alignment align)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setPen(Qt::black);
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        int w = align == Qt::AlignJustify ? 12 : widths[i];
        int x = 2;
        if (align == Qt::AlignHCenter)
            x = 2 + (12 - w) / 2;
        else if (align == Qt::AlignRight)
            x = 14 - w;
        p.drawLine(x, 3 + i * 3, x + w - 1, 3 + i * 3);
    }
    return QIcon(pm);
}

QIcon markers(bool numbers)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    QFont f;
    f.setPixelSize(6);
    p.setFont(f);
    for (int i = 0; i < 3; ++i) {
        const int y = 3 + i * 5;
        if (numbers)
            p.drawText(QRect(0, y - 3, 5, 6), Qt::AlignCenter, QString::number(i + 1));
        else
            p.fillRect(1, y - 1, 2, 2, Qt::black);
        p.drawLine(6, y, 14, y);
    }
    return QIcon(pm);
}

QIcon indent(bool increase)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setPen(Qt::black);
    for (int i = 0; i < 4; ++i)
        p.drawLine(7, 3 + i * 3, 14, 3 + i * 3);
    p.setPen(QPen(Qt::blue, 1));
    if (increase) {
        p.drawLine(1, 5, 4, 7);
        p.drawLine(4, 7, 1, 9);
    } else {
        p.drawLine(4, 5, 1, 7);
        p.drawLine(1, 7, 4, 9);
    }
    return QIcon(pm);
}

QIcon cross()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return QIcon(pm);
}

QIcon pages()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 8, 10);
    p.drawRect(5, 4, 8, 10);
    return QIcon(pm);
}

QIcon tree()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.fillRect(2, 2, 4, 3, QColor(0xE0, 0xB0, 0x40));
    p.drawLine(4, 5, 4, 12);
    p.drawLine(4, 8, 8, 8);
    p.drawLine(4, 12, 8, 12);
    p.fillRect(9, 7, 5, 3, Qt::blue);
    p.fillRect(9, 11, 5, 3, Qt::blue);
    return QIcon(pm);
}

QIcon colourBar(const QString& text, QColor colour)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, kSize, 12), Qt::AlignCenter, text);
    p.fillRect(2, 12, 12, 3, colour);
    return QIcon(pm);
}

QIcon standard(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

QIcon shellIcon(TShellIcon icon)
{
    switch (icon) {
    case TShellIcon::None: return {};
    case TShellIcon::New: return standard(QStyle::SP_FileIcon);
    case TShellIcon::Open: return standard(QStyle::SP_DialogOpenButton);
    case TShellIcon::Save: return standard(QStyle::SP_DialogSaveButton);
    case TShellIcon::Print: return glyph(QStringLiteral("P"));
    case TShellIcon::PrintPreview: return glyph(QStringLiteral("Pv"));
    case TShellIcon::QuickPrint: return glyph(QStringLiteral("QP"));
    case TShellIcon::Cut: return glyph(QStringLiteral("✂"));
    case TShellIcon::Copy: return pages();
    case TShellIcon::Paste: return glyph(QStringLiteral("Pa"));
    case TShellIcon::Undo: return standard(QStyle::SP_ArrowBack);
    case TShellIcon::Redo: return standard(QStyle::SP_ArrowForward);
    case TShellIcon::Find: return glyph(QStringLiteral("Fi"));
    case TShellIcon::SpellCheck: return glyph(QStringLiteral("abc"), nullptr, Qt::darkGreen);
    case TShellIcon::ShowKeywords: return glyph(QStringLiteral("K"), nullptr, QColor(0x80, 0, 0));
    case TShellIcon::Properties: return standard(QStyle::SP_FileDialogDetailedView);
    case TShellIcon::Build: return standard(QStyle::SP_MediaPlay);
    case TShellIcon::ImportHelp: return standard(QStyle::SP_ArrowDown);
    case TShellIcon::Help: return standard(QStyle::SP_DialogHelpButton);
    case TShellIcon::Bold: return glyph(QStringLiteral("B"));
    case TShellIcon::Italic: return glyph(QStringLiteral("I"), [](QFont& f) { f.setItalic(true); });
    case TShellIcon::Underline: return glyph(QStringLiteral("U"), [](QFont& f) { f.setUnderline(true); });
    case TShellIcon::StrikeOut: return glyph(QStringLiteral("S"), [](QFont& f) { f.setStrikeOut(true); });
    case TShellIcon::Overline: return glyph(QStringLiteral("O"), [](QFont& f) { f.setOverline(true); });
    case TShellIcon::GrowFont: return glyph(QStringLiteral("A+"));
    case TShellIcon::ShrinkFont: return glyph(QStringLiteral("A-"));
    case TShellIcon::AllCaps: return glyph(QStringLiteral("AA"));
    case TShellIcon::AlignLeft: return lines(Qt::AlignLeft);
    case TShellIcon::AlignCenter: return lines(Qt::AlignHCenter);
    case TShellIcon::AlignRight: return lines(Qt::AlignRight);
    case TShellIcon::AlignJustify: return lines(Qt::AlignJustify);
    case TShellIcon::Bullets: return markers(false);
    case TShellIcon::Numbering: return markers(true);
    case TShellIcon::IndentDec: return indent(false);
    case TShellIcon::IndentInc: return indent(true);
    case TShellIcon::FontColor: return colourBar(QStringLiteral("A"), Qt::red);
    case TShellIcon::LineSpacing: return lines(Qt::AlignJustify);
    case TShellIcon::ClosePane: return cross();
    case TShellIcon::OpenTopics: return pages();
    case TShellIcon::Contents: return tree();
    case TShellIcon::TrueType: return glyph(QStringLiteral("TT"), nullptr, Qt::darkGray);
    }
    return {};
}

} // namespace tess
