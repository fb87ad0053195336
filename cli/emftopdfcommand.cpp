// --emf-to-pdf: translate an .emf file into a one-page PDF with the PDF writer's translator.

#include "command.h"

#include "pdf/emftopdf.h"

#include <cstdio>

namespace tess::cli {

namespace {

int runEmfToPdf(TArgs& args)
{
    const std::optional<std::string> out = args.takeOption("-o");
    args.positionals(0);
    const std::string& emf = args.value();
    std::string error;
    if (emfFileToPdf(emf, out ? *out : defaultPdfPathFor(emf), error) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

TCommand emfToPdfCommand()
{
    return {"--emf-to-pdf", "--emf-to-pdf FILE.emf [-o OUT.pdf]",
            "translate an enhanced metafile into a one-page PDF (default: FILE.pdf)", runEmfToPdf};
}

} // namespace tess::cli
