#include "program.h"

namespace tess {

void TProgram::resetSettings()
{
    TKeptFields kept = KeptFields ? KeptFields->keptFields()
                                  : TKeptFields{Properties.chmImgPrior, Properties.chmImgNext,
                                                Properties.pdfSubject};
    Properties.resetToDefaults(kept, TDate::today().Year);
}

void TProgram::closeProject()
{
    Tree.clear();
    resetSettings();
    ProjectFile = kUntitledProject;
    ProjectModified = false;
}

TProgram& program()
{
    static TProgram instance;
    return instance;
}

} // namespace tess
