#include "propertiestexts.h"

#include "model/captions.h"

namespace tess {

std::optional<TPropertiesCaptions> propertiesCaptions(const QString& language)
{
    const int c = interfaceLanguageColumn(language.toStdString());
    if (c < 0)
        return std::nullopt;
    auto text = [c](TCaption id) { return QString::fromUtf8(caption(id, c)); };
    // Page titles that name an output keep their English names in every language.
    return TPropertiesCaptions{text(TCaption::PropertiesCaption),     text(TCaption::PropertiesGeneral),
                               text(TCaption::PropertiesWinHelp),     text(TCaption::PropertiesCompiledHtml),
                               text(TCaption::PropertiesBrowserHtml), text(TCaption::PropertiesPdf),
                               text(TCaption::PropertiesDefaults),    text(TCaption::PropertiesOk),
                               text(TCaption::PropertiesCancel)};
}

} // namespace tess
