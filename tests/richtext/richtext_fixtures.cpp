#include "richtext_fixtures.h"

#include <QBuffer>
#include <QFile>

namespace tess::test {

TPicture makePicture(const char* format, int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    for (int x = 0; x < w; ++x)
        image.setPixelColor(x, 0, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    if (bytes.isEmpty() && QByteArray(format) == "gif") {
        // Qt has no GIF writer: a 1x1 GIF made by hand.
        static const unsigned char gif[] = {
            'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
            0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
        bytes = QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
    }
    return TPicture::fromBytes(bytes);
}

void fillEveryItem(TRichDocument& doc)
{
    TStyleSheet& styles = doc.styles();
    TListStyle numbered;
    numbered.Name = "Numbers";
    TListLevel level;
    level.Kind = TMarkerKind::Decimal;
    numbered.Levels = {level};
    TListStyle bullets;
    bullets.Name = "Bullets";
    TListLevel disc;
    disc.Kind = TMarkerKind::Disc;
    disc.FontName = "Symbol";
    disc.Charset = kSymbolCharset;
    disc.BulletText = "\xC2\xB7";
    TListLevel circle = disc;
    circle.Kind = TMarkerKind::Circle;
    circle.MarkerIndent = 48;
    circle.LeftIndent = 72;
    bullets.Levels = {disc, circle};
    const int numbers = styles.findOrAddListStyle(numbered);
    const int discs = styles.findOrAddListStyle(bullets);

    doc.addText("Title of the topic", 1, 1);
    doc.addText("Plain text with \"quotes\", a back\\slash, <markup> & tabs\there. ", 0, 0);
    doc.addText("Jump", 4, -1, "link");
    doc.addText(" and ", 0);
    doc.addText("a web site", 4, -1, "http://example.com/?a=1&b=\"2\"");
    doc.addText(" then ", 0);
    doc.addCheckpoint("anchor one");
    doc.addText("\xC3\xBC" "mlaut \xE2\x82\xAC", 3);
    doc.addPicture(makePicture("png"), {"pic.png", "", 0, 0, 2}, 0);
    doc.addPicture(makePicture("jpeg", 16, 12), {"photo.jpg", "", 32, 24, 0});
    doc.addPicture(makePicture("gif"), {"hot.gif", "http://example.com/hot", 0, 0, 0});
    doc.addPicture(makePicture("bmp"), {}, 1);
    doc.startListItem(0, numbers, 0, 5);
    doc.addText("five", 0);
    doc.startListItem(0, numbers, 0, 9);
    doc.addText("nine", 0);
    doc.startListItem(0, numbers, 0);
    doc.addText("ten", 0);
    doc.startListItem(0, discs, 0);
    doc.addText("disc", 0);
    doc.startListItem(0, discs, 1);
    doc.addText("circle", 2);
    doc.addHorizontalLine(QColor(255, 0, 0), 2);
    doc.addPageBreak();
    doc.addText("After the break", 0, 0);

    TRichTable table(doc, 2, 3);
    table.Props.BorderWidth = 1;
    table.Props.CellBorderWidth = 1;
    table.Props.BorderColor = QColor(0, 0, 128);
    table.Props.Width = TLength::percent(100);
    table.Props.Color = QColor(250, 250, 210);
    table.content(0, 0).addText("a1", 0, 0);
    table.content(0, 1).addText("b1 wide", 2, 1);
    table.mergeCells(0, 1, 1, 2);
    table.props(0, 0).Width = TLength::percent(50);
    table.props(1, 0).Color = QColor(0, 255, 0);
    table.props(1, 0).VAlign = TVAlign::Top;
    table.content(1, 0).addText("a2", 0, 0);
    table.content(1, 0).addText("second paragraph", 0, 0);
    table.content(1, 1).addPicture(makePicture("png", 4, 4), {"cell.png", "", 0, 0, 0}, 0);
    table.content(1, 2).addText("c2", 4, 0, "link");
    doc.addTable(table);
    doc.addText("The end.", 0, 0);
}

TStringList fixtureLines(const char* name)
{
    QFile file(qEnvironmentVariable("TESS_TEST_DATA") + "/richtext/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

TStringList itemLines(const TStringList& saved)
{
    TStringList out;
    for (std::size_t i = 1; i + 1 < saved.size(); ++i) {
        const std::string& l = saved[i];
        if (l.rfind("textstyle", 0) == 0 || l.rfind("parastyle", 0) == 0 || l.rfind("liststyle", 0) == 0
            || l.rfind("listlevel", 0) == 0 || l.rfind("background", 0) == 0 || l.rfind("direction", 0) == 0
            || l.rfind("image ", 0) == 0)
            continue;
        out.push_back(l);
    }
    return out;
}

std::string firstDifference(const TStringList& a, const TStringList& b)
{
    auto cut = [](const std::string& s) { return s.size() > 200 ? s.substr(0, 200) + "..." : s; };
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string la = i < a.size() ? a[i] : "<none>";
        const std::string lb = i < b.size() ? b[i] : "<none>";
        if (la != lb)
            return "line " + std::to_string(i + 1) + ":\n  " + cut(la) + "\n  " + cut(lb);
    }
    return {};
}

} // namespace tess::test
