#include "editinglanguages.h"

namespace {


TContentsCaptions english()
{
    return {QStringLiteral("Contents"), QStringLiteral("New Chapter"), QStringLiteral("New Topic"),
            QStringLiteral("Edit Information"), QStringLiteral("Left"), QStringLiteral("Right"),
            QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Expand All"),
            QStringLiteral("Collapse All"), QStringLiteral("Writing"), QStringLiteral("Finished"),
            QStringLiteral("Out of Date")};
}

TContentsCaptions russian()
{
    return {QStringLiteral("Содержание"), QStringLiteral("Новая Глава"), QStringLiteral("Новая Тема"),
            QStringLiteral("Редактируйте Информацию"), QStringLiteral("Лево"), QStringLiteral("Право"),
            QStringLiteral("Вверх по"), QStringLiteral("Вниз"), QStringLiteral("Расширьте Все"),
            QStringLiteral("Рушатся Все"), QStringLiteral("Сочинительство"), QStringLiteral("Закончено"),
            QStringLiteral("Из даты")};
}

TContentsCaptions french()
{
    return {QStringLiteral("Table des matières"), QStringLiteral("Nouveau Chapitre"),
            QStringLiteral("Nouvelle Matière"), QStringLiteral("Editez L'Information"),
            QStringLiteral("Gauche"), QStringLiteral("Droite"), QStringLiteral("Vers le haut de"),
            QStringLiteral("Vers le bas"), QStringLiteral("Augmentez Tous"),
            QStringLiteral("S'effondrent Tous"), QStringLiteral("Ecriture"), QStringLiteral("Fini"),
            QStringLiteral("Démodé")};
}

TContentsCaptions italian()
{
    return {QStringLiteral("Indice"), QStringLiteral("Nuovo Capitolo"), QStringLiteral("Nuovo Soggetto"),
            QStringLiteral("Pubblichi Le Informazioni"), QStringLiteral("Di sinistra"),
            QStringLiteral("Destra"), QStringLiteral("Su"), QStringLiteral("Giù"),
            QStringLiteral("Espanda Tutti"), QStringLiteral("Sprofondano Tutti"),
            QStringLiteral("Scrittura"), QStringLiteral("Rifinito"), QStringLiteral("Antiquato")};
}

TContentsCaptions spanish()
{
    // Spanish keeps the English captions of the contents window.
    return english();
}

} // namespace

std::optional<TContentsCaptions> contentsCaptions(const QString& language)
{
    if (language == QLatin1String("English (US)"))
        return english();
    if (language == QLatin1String("Russian"))
        return russian();
    if (language == QLatin1String("Francais"))
        return french();
    if (language == QLatin1String("Italian"))
        return italian();
    if (language == QLatin1String("Spanish"))
        return spanish();
    return std::nullopt;
}

std::optional<TSearchCaptions> searchCaptions(const QString& language)
{
    if (language == QLatin1String("English (US)"))
        return TSearchCaptions{QStringLiteral("Search Contents"), QStringLiteral("Find ?"),
                               QStringLiteral("Search")};
    if (language == QLatin1String("Russian"))
        return TSearchCaptions{QStringLiteral("Содержание Поиска"), QStringLiteral("Находка?"),
                               QStringLiteral("Поиск")};
    if (language == QLatin1String("Francais"))
        return TSearchCaptions{QStringLiteral("Table des matières De Recherche"),
                               QStringLiteral("Recherche ?"), QStringLiteral("Recherche")};
    if (language == QLatin1String("Italian"))
        return TSearchCaptions{QStringLiteral("Indice Di Ricerca"), QStringLiteral("Ricerca ?"),
                               QStringLiteral("Ricerca")};
    if (language == QLatin1String("Spanish"))
        return TSearchCaptions{QStringLiteral("Contenido De la Búsqueda"),
                               QStringLiteral("Búsqueda ?"), QStringLiteral("Búsqueda")};
    return std::nullopt;
}

QString searchOpenCaption(const QString& openCommandCaption)
{
    QString caption = openCommandCaption;
    caption.remove(QLatin1Char('&'));
    caption.chop(3);
    return caption;
}
