// Feeds record streams to the metafile translator and writes the fonts it registered.
// Whatever the bytes, the translator may only skip what it does not understand: no crash,
// no read outside the data, and no exception of any kind.
//
// The first input byte chooses the form: odd takes the input as a whole metafile (header
// included); even puts a valid header in front of the rest, so the records are reached.

#include "pdf/emfformat.h"
#include "pdf/emftranslator.h"
#include "pdf/tessfont.h"
#include "pdf/tessimage.h"
#include "pdf/truetypefamilies.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Both live until the process ends: Qt must not be torn down by static destructors after
// the fuzzer's own exit handling, so they are deliberately never destroyed.
QGuiApplication* application = nullptr;
const tess::TTrueTypeFamilies* families = nullptr;

std::vector<uint8_t> withHeader(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    {
        tess::emf::RecordWriter w(out, tess::emf::EMR_HEADER);
        w.i32(0).i32(0).i32(793).i32(1122).i32(0).i32(0).i32(21000).i32(29700);
        w.u32(tess::emf::ENHMETA_SIGNATURE).u32(tess::emf::EMF_VERSION);
        w.u32(0).u32(0x7FFFFFFF);  // nBytes, nRecords: walk to the end of the data
        w.u16(1).u16(0).u32(0).u32(0).u32(0).i32(794).i32(1123).i32(210).i32(297);
    }
    out.insert(out.end(), data, data + size);
    return out;
}

} // namespace

// fontconfig keeps caches it never frees; they are not leaks of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = new QGuiApplication(*argc, *argv);
    families = new tess::TTrueTypeFamilies();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes = (data[0] & 1) ? std::vector<uint8_t>(data + 1, data + size)
                                               : withHeader(data + 1, size - 1);

    std::vector<std::unique_ptr<tess::TTessFont>> fonts;
    std::vector<std::unique_ptr<tess::TTessImage>> images;
    tess::TPointL position;
    tess::TPointL viewport;
    std::vector<std::string> lines;
    tess::TTranslationTarget target{fonts, images, *families, 842.0, 75, position, viewport, lines};
    tess::translateMetafile(bytes.data(), bytes.size(), target);
    bool differences = false;
    for (const auto& font : fonts)
        (void)font->dictionary(differences);
    return 0;
}
