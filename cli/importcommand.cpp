// --import: turn a compiled help file or a contents file into a project and save it.

#include "command.h"

#include "import/helpimport.h"
#include "model/contentstree.h"
#include "model/projectfile.h"
#include "model/tproperties.h"

#include <QString>

#include <cstdio>

#include <unistd.h>

namespace tess::cli {

namespace {

/// Draws a progress bar on a terminal and keeps the warnings for the end.
class TTerminalReporter : public TReporter {
public:
    TTerminalReporter() : m_terminal(isatty(fileno(stderr)) != 0) {}
    ~TTerminalReporter() override { finish(); }

    void progress(int done, int total, const std::string& step) override
    {
        if (!m_terminal || total <= 0)
            return;
        const int width = 40;
        const int filled = static_cast<int>(static_cast<long long>(done) * width / total);
        std::fprintf(stderr, "\r%s [%s%s] %d/%d", step.c_str(), std::string(filled, '#').c_str(),
                     std::string(width - filled, ' ').c_str(), done, total);
        std::fflush(stderr);
        m_drawn = true;
    }
    void warning(const std::string& message, const TLocation&) override { m_warnings.push_back(message); }
    void finish()
    {
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }

private:
    bool m_terminal;
    bool m_drawn = false;

public:
    std::vector<std::string> m_warnings;
};

int runImport(TArgs& args)
{
    const std::optional<std::string> out = args.takeOption("-o");
    args.positionals(0);
    const QString source = QString::fromLocal8Bit(args.value().c_str());
    TContentsTree tree;
    TTerminalReporter reporter;
    const THelpImportResult result = importHelpFile(source, tree, &reporter);
    reporter.finish();
    if (!result) {
        std::fprintf(stderr, "%s\n", result.Result.text().c_str());
        return kExitFailure;
    }
    if (!result.MissingPages.empty()) {
        std::fprintf(stderr, "%zu pages are missing and were imported as empty topics:\n",
                     result.MissingPages.size());
        for (const std::string& page : result.MissingPages)
            std::fprintf(stderr, "  %s\n", page.c_str());
    }
    for (const std::string& warning : reporter.m_warnings)
        if (warning.find(" is missing;") == std::string::npos)
            std::fprintf(stderr, "%s\n", warning.c_str());
    TProperties properties;
    const std::string target = out ? *out : result.ProjectFile;
    const TSaveResult saved = writeProjectFile(target, properties, tree);
    if (!saved) {
        std::fprintf(stderr, "%s\n", saved.message.c_str());
        return kExitFailure;
    }
    std::printf("%d chapters, %d topics\n", result.Chapters, result.Topics);
    return kExitOk;
}

} // namespace

TCommand importCommand()
{
    return {"--import", "--import FILE.chm|FILE.hhc [-o OUT.tpj]",
            "import compiled help or a contents file with its pages into a new project "
            "(default: FILE.tpj beside it)",
            runImport};
}

} // namespace tess::cli
