// Test fixture: a rich text document with a bullet list, a numbered list, a bordered table
// with coloured cells and a picture.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <memory>

namespace tess::testing {

inline const QSize Page(794, 1123);
inline const QColor CellColours[4] = {QColor(255, 230, 200), QColor(200, 255, 200), QColor(200, 200, 255),
                                      QColor(255, 255, 160)};
inline const QColor BorderColour(0, 0, 128);
inline const QColor PictureColour(220, 20, 60);

// A document with a bullet list, a numbered list, a bordered table with coloured cells and
// a picture; laid out on `device`.
inline std::unique_ptr<QTextDocument> sampleDocument(QPaintDevice* device)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(QFont("Arial", 10));
    doc->setPageSize(QSizeF(Page.width() - 96, 1e6));
    QTextCursor c(doc.get());
    c.insertText("Bullets follow");
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.insertList(bullets);
    c.insertText("first bullet");
    c.insertBlock();
    c.insertText("second bullet");
    c.insertBlock();
    c.insertText("third bullet");
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.insertList(numbers);
    c.insertText("one");
    c.insertBlock();
    c.insertText("two");
    c.insertBlock(QTextBlockFormat());

    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderBrush(BorderColour);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellPadding(3);
    tf.setCellSpacing(0);
    QTextTable* table = c.insertTable(2, 2, tf);
    for (int i = 0; i < 4; ++i) {
        QTextTableCell cell = table->cellAt(i / 2, i % 2);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setBackground(CellColours[i]);
        cell.setFormat(cf);
        cell.firstCursorPosition().insertText(QStringLiteral("cell %1").arg(i + 1));
    }
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(PictureColour);
    doc->addResource(QTextDocument::ImageResource, QUrl("picture.png"), picture);
    c.insertImage("picture.png");
    c.insertText(" after the picture");
    return doc;
}

}  // namespace tess::testing
