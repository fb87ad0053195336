// Usage: bench_richtext [sections] [output folder]
// Builds a document of `sections` sections (default 1500, about 500 pages at 624 x 900
// pixels), then times each operation once (CPU time of the process) and prints a table.
// Fixed content: runs compare.
#include "richtext/htmlexport.h"
#include "richtext/richdocument.h"
#include "richtext/richreport.h"
#include "richtext/rtfexport.h"
#include "richtext/textexport.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <ctime>
#include <fstream>

using namespace tess;

namespace {

/// CPU time of this process in milliseconds: the machine is shared, wall time would measure
/// the neighbours too.
class CpuTimer {
public:
    void start() { m_start = now(); }
    double ms() const { return now() - m_start; }

private:
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
    double m_start = 0;
};

TPicture makePicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return TPicture::fromBytes(bytes);
}

void build(TRichDocument& doc, int sections)
{
    TStyleSheet& styles = doc.styles();
    TListStyle numbers;
    numbers.Name = "Numbers";
    TListLevel decimal;
    decimal.Kind = TMarkerKind::Decimal;
    numbers.Levels = {decimal};
    TListStyle bullets;
    bullets.Name = "Bullets";
    bullets.Levels = {TListLevel{}};
    const int numbered = styles.findOrAddListStyle(numbers);
    const int bulleted = styles.findOrAddListStyle(bullets);
    const TPicture picture = makePicture();
    const std::string words =
        "The quick brown fox jumps over the lazy dog while the author writes another paragraph of help text, ";
    for (int s = 0; s < sections; ++s) {
        doc.addText("Section " + std::to_string(s + 1), 1, 0);
        for (int p = 0; p < 3; ++p) {
            doc.addText(words + words + words, 0, 0);
            doc.addText("see the topic", 4, -1, "link");
            doc.addText(" and the web site ", 0);
            doc.addText("example.com", 4, -1, "http://example.com/" + std::to_string(s));
            doc.addText(".", 0);
        }
        for (int i = 0; i < 4; ++i) {
            doc.startListItem(0, i < 2 ? numbered : bulleted, 0, i == 0 ? 1 : 0);
            doc.addText("List item " + std::to_string(i + 1) + " with a few words", 0);
        }
        if (s % 3 == 0) {
            TRichTable table(doc, 3, 3);
            table.Props.BorderWidth = 1;
            table.Props.Width = TLength::percent(100);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    table.content(r, c).addText("Cell " + std::to_string(r) + "," + std::to_string(c), 0, 0);
            doc.addTable(table);
        }
        if (s % 4 == 0)
            doc.addPicture(picture, {"picture.png", "", 0, 0, 0}, 1);
        if (s % 10 == 9)
            doc.addHorizontalLine();
    }
}

std::size_t byteCount(const TStringList& lines)
{
    std::size_t n = 0;
    for (const auto& l : lines)
        n += l.size() + 2;
    return n;
}

void writeLines(const TStringList& lines, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) {
        out << l;
        out.write("\r\n", 2);
    }
}

double rawWrite(std::size_t bytes, const std::string& path)
{
    const std::string block(bytes, 'x');
    CpuTimer t;
    t.start();
    std::ofstream out(path, std::ios::binary);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    return t.ms();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int sections = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1500;
    const std::string folder = argc > 2 ? argv[2] : QDir::tempPath().toStdString();
    const std::string scratch = folder + "/bench_richtext";
    CpuTimer t;

    TRichDocument doc(buildStyleSheet());
    t.start();
    build(doc, sections);
    const double buildMs = t.ms();

    std::printf("%-22s %10s %12s %12s %8s\n", "operation", "cpu ms", "bytes", "raw ms", "ratio");
    auto row = [&](const char* name, double ms, std::size_t bytes) {
        if (bytes == 0) {
            std::printf("%-22s %10.1f\n", name, ms);
            return;
        }
        const double raw = rawWrite(bytes, scratch + ".raw");
        std::printf("%-22s %10.1f %12zu %12.1f %8.1f\n", name, ms, bytes, raw, ms / std::max(raw, 0.001));
    };
    row("build", buildMs, 0);

    t.start();
    TStringList saved = doc.save();
    writeLines(saved, scratch + ".rvf");
    row("serialise + write", t.ms(), byteCount(saved));

    t.start();
    TRichDocument loaded;
    loaded.load(saved);
    row("load", t.ms(), 0);

    t.start();
    std::size_t items = 0;
    loaded.forEachItem([&](const TRichItem&) { ++items; });
    std::printf("%-22s %10.1f   %zu items\n", "walk items", t.ms(), items);

    t.start();
    const TStringList html = exportHtml(loaded, "Benchmark", [](const TRichItem&) { return std::string("img/1.gif"); });
    writeLines(html, scratch + ".htm");
    row("HTML export + write", t.ms(), byteCount(html));

    t.start();
    const TStringList rtf = exportRtf(loaded);
    writeLines(rtf, scratch + ".rtf");
    row("RTF export + write", t.ms(), byteCount(rtf));

    t.start();
    const TStringList text = exportText(loaded);
    writeLines(text, scratch + ".txt");
    row("text export + write", t.ms(), byteCount(text));

    t.start();
    TRichReport report(loaded);
    const double copyMs = t.ms();
    t.start();
    report.format(624, 900);
    const double formatMs = t.ms();
    const int pages = report.pageCount();
    row("report copy", copyMs, 0);
    std::printf("%-22s %10.1f   %d pages, %.0f pages/s\n", "pagination", formatMs, pages, pages / (formatMs / 1000));

    QImage canvas(624, 900, QImage::Format_RGB32);
    t.start();
    for (int p = 1; p <= pages; ++p) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        report.drawPage(p, painter, QPointF(0, 0), [](const TReportLink&) {});
    }
    const double drawMs = t.ms();
    std::printf("%-22s %10.1f   %.0f pages/s\n", "drawing every page", drawMs, pages / (drawMs / 1000));
    for (const char* ext : {".raw", ".rvf", ".htm", ".rtf", ".txt"})
        std::remove((scratch + ext).c_str());
    return 0;
}
