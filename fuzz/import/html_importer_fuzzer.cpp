// Feeds any bytes to the HTML importer as a page: decoded as the import decodes pages, read
// into a document with every picture request answered by a small picture. Whatever comes in,
// the importer finishes, and the document it builds saves and loads back to the same lines.

#include "import/htmlencoding.h"
#include "import/htmlimporter.h"

#include "richtext/richdocument.h"
#include "richtext/richtexterror.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

QGuiApplication* application()
{
    static int argc = 1;
    static char name[] = "fuzz_html_importer";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tess;
    application();
    static const TPicture picture = [] {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return TPicture::fromImage(image);
    }();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TRvHtmlImporter importer;
    importer.OnImageRequired = [](const QString&) { return std::optional<TPicture>(picture); };
    TRichDocument document(topicStyleSheet());
    importer.importHtml(decodeHtmlBytes(bytes), document);
    const TStringList saved = document.save();
    TRichDocument again(topicStyleSheet());
    try {
        again.load(saved);
    } catch (const TRichTextError&) {
        fail("an imported document does not load again");
    }
    if (again.save() != saved)
        fail("an imported document does not save the same after loading");
    return 0;
}
