#include "propertiestexts.h"

namespace tess {

std::optional<TPropertiesCaptions> propertiesCaptions(const QString& language)
{
    // Page titles that name an output keep their English names in every language.
    if (language == QLatin1String("English (US)"))
        return TPropertiesCaptions{QStringLiteral("Project Properties"), QStringLiteral("General"),
                                   QStringLiteral("WinHelp"), QStringLiteral("Compiled HTML"),
                                   QStringLiteral("Browser HTML"), QStringLiteral("PDF"),
                                   QStringLiteral("&Defaults"), QStringLiteral("&OK"),
                                   QStringLiteral("&Cancel")};
    if (language == QLatin1String("Russian"))
        return TPropertiesCaptions{QStringLiteral("Свойства Проекта"), QStringLiteral("Общие"),
                                   QStringLiteral("WinHelp"), QStringLiteral("Compiled HTML"),
                                   QStringLiteral("Browser HTML"), QStringLiteral("PDF"),
                                   QStringLiteral("&По умолчанию"), QStringLiteral("&OK"),
                                   QStringLiteral("&Отмена")};
    if (language == QLatin1String("Francais"))
        return TPropertiesCaptions{QStringLiteral("Propriétés De Projet"), QStringLiteral("Général"),
                                   QStringLiteral("WinHelp"), QStringLiteral("Compiled HTML"),
                                   QStringLiteral("Browser HTML"), QStringLiteral("PDF"),
                                   QStringLiteral("&Défauts"), QStringLiteral("&OK"),
                                   QStringLiteral("&Annuler")};
    if (language == QLatin1String("Italian"))
        return TPropertiesCaptions{QStringLiteral("Proprietà Di Progetto"), QStringLiteral("Generale"),
                                   QStringLiteral("WinHelp"), QStringLiteral("Compiled HTML"),
                                   QStringLiteral("Browser HTML"), QStringLiteral("PDF"),
                                   QStringLiteral("&Predefiniti"), QStringLiteral("&OK"),
                                   QStringLiteral("&Annulla")};
    if (language == QLatin1String("Spanish"))
        return TPropertiesCaptions{QStringLiteral("Características Del Proyecto"),
                                   QStringLiteral("General"), QStringLiteral("WinHelp"),
                                   QStringLiteral("Compiled HTML"), QStringLiteral("Browser HTML"),
                                   QStringLiteral("PDF"), QStringLiteral("&Predeterminados"),
                                   QStringLiteral("&OK"), QStringLiteral("&Cancelar")};
    return std::nullopt;
}

} // namespace tess
