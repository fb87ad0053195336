#include "languages.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tess {

namespace {

constexpr int kLanguageCount = 5;
using TRow = std::array<const char*, kLanguageCount>;

struct TStdRow {
    int Number;
    TRow Texts;
};

// Message number, then English (US), Russian, Francais, Italian, Spanish.
const TStdRow kStandardCaptions[] = {
    {1, {"&File", "&Файл", "&Fichier", "&File", "&Archivo"}},
    {11, {"&New", "&Создать", "&Nouveau", "&Nuovo", "&Nuevo"}},
    {13, {"&Open...", "&Открыть...", "&Ouvrir...", "Ap&ri...", "&Abrir..."}},
    {15, {"&Save", "Со&хранить", "&Enregistrer", "&Salva", "&Guardar"}},
    {17, {"Save &As...", "Сохранить &как...", "Enregistrer &Sous...", "S&alva con nome...", "Guardar &Como..."}},
    {197, {"Close", "Закрыть", "&Quitter", "Chiudi", "Cerrar"}},
    {23, {"&Print...", "&Печать...", "&Imprimer...", "Stam&pa...", "&Imprimir..."}},
    {21, {"P&rint Preview", "Пред&варительный просмотр", "&Apercu avant l'impression", "Antepri&ma di stampa", "&Vista Preliminar"}},
    {19, {"&Export...", "&Экспорт...", "&Exporter...", "&Esporta...", "&Exportar..."}},
    {10, {"E&xit", "Вы&ход", "&Quitter", "Es&ci", "&Salir"}},
    {2, {"&Edit", "&Правка", "&Edition", "&Modifica", "&Editar"}},
    {181, {"&Spell Check", "&Правописание", "&Vérification orthographique", "Controllo or&tografico", "&Revisión Ortográfica"}},
    {6, {"&Insert", "&Вставка", "&Insertion", "&Inserisci", "&Insertar"}},
    {3, {"F&ormat", "Ф&ормат", "F&ormat", "F&ormato", "F&ormato"}},
    {7, {"&Table", "&Таблица", "&Tableau", "&Tabella", "&Tabla"}},
    {8, {"&Window", "&Окно", "&Fenêtre", "Fine&stra", "&Ventana"}},
    {9, {"&Help", "&Справка", "&Aide", "&?", "A&yuda"}},
};

// One row per field of TMainCaptions, in its order; columns as above.
const TRow kMainRows[] = {
    /* Project menu */ {"Project", "Проект", "Projet", "Progetto", "Proyecto"},
    /* Properties */ {"Properties...", "Свойства...", "Propriétés...", "Proprietà...", "Características..."},
    /* Build */ {"Build...", "Строение...", "construction...", "Configurazione...", "Estructura..."},
    /* Import Help */ {"Import Help...", "Помощь Ввоза...", "Aide D'Importation...", "Aiuto Dell'Importazione...", "Ayuda De la Importación..."},
    /* Show Keywords */ {"Show Keywords", "Покажите Keywords", "Montrez Les Mots-clés", "Mostri Le Parole chiavi", "Demuestre Las Palabras claves"},
    /* Search Contents */ {"Search Contents...", "Содержание Поиска...", "Table des matières De Recherche...", "Indice Di Ricerca...", "Contenido De la Búsqueda..."},
    /* Auto Save Topics */ {"Auto Save Topics", "Автомобиль Сохраняет Темы", "Automatiquement Economiser Des Matières", "Automaticamente Risparmi I Soggetti", "Automáticamente Excepto Asuntos"},
    /* Cell Border submenu */ {"Cell Border", "Граница Клетки", "Frontière De Cellules", "Bordo Delle Cellule", "Frontera De la Célula"},
    /* Tile */ {"Tile", "Плитка", "Tuile", "Mattonelle", "Tile"},
    /* Cascade */ {"Cascade", "Каскад", "Cascade", "Cascata", "Cascade"},
    /* Arrange Icons */ {"Arrange Icons", "Аранжируйте Иконы", "Arrangez Les Icônes", "Organizzi Le Icone", "Arrange Icons"},
    /* Close All */ {"Close All", "Закройте Все", "Clôturez Tous", "Chiuda Tutti", "Close All"},
    /* Help > Contents */ {"Contents", "Содержание", "Table des matières", "Indice", "Contents"},
    /* About */ {"About...", "About...", "About...", "About...", "About..."},
    /* hint: close task pane */ {"Close Task Pane", "Близкая Форточка Задачи", "Close Task Pane", "Fine Task Pane", "Close Task Pane"},
    /* hint: open topics */ {"Open Topics", "Раскройте Темы", "Open Topics", "Apra I Soggetti", "Open Topics"},
    /* hint: show contents */ {"Show Contents", "Покажите Содержание", "Show Contents", "Mostri L'Indice", "Show Contents"},
    /* task pane: first heading */ {"Open a project", "Раскройте проект", "Ouvrez un projet", "Apra un progetto", "Open a project"},
    /* task pane: more projects */ {"More Projects...", "Больше Проектов...", "Plus De Projets...", "Più Progetti...", "More Projects..."},
    /* task pane: sample */ {"Sample Project", "Проект Образца", "Projet D'Echantillon", "Progetto Del Campione", "Sample Project"},
    /* task pane: blank project */ {"Blank Project", "Пустой Проект", "Projet Blanc", "Progetto In bianco", "Blank Project"},
    /* task pane: support heading */ {"Support", "Поддержка", "Appui", "Supporto", "Support"},
    /* task pane check box */ {"Show at Startup", "Покажите на запуске", "Montrez au démarrage", "Mostri alla partenza", "Show at Startup"},
    // The contents window's caption follows Help > Contents (without accelerator marker)
    // except in English and Spanish.
    /* contents window caption */ {"Contents", "Содержание", "Table des matières", "Indice", "Contents"},
    /* contents hint: new chapter */ {"New Chapter", "Новая Глава", "Nouveau Chapitre", "Nuovo Capitolo", "New Chapter"},
    /* contents hint: new topic */ {"New Topic", "Новая Тема", "Nouvelle Matière", "Nuovo Soggetto", "New Topic"},
    /* contents hint: edit */ {"Edit Information", "Редактируйте Информацию", "Editez L'Information", "Pubblichi Le Informazioni", "Edit Information"},
    /* contents hint: left */ {"Left", "Лево", "Gauche", "Di sinistra", "Left"},
    /* contents hint: right */ {"Right", "Право", "Droite", "Destra", "Right"},
    /* contents hint: up */ {"Up", "Вверх по", "Vers le haut de", "Su", "Up"},
    /* contents hint: down */ {"Down", "Вниз", "Vers le bas", "Giù", "Down"},
    /* contents hint: expand all */ {"Expand All", "Расширьте Все", "Augmentez Tous", "Espanda Tutti", "Expand All"},
    /* contents hint: collapse all */ {"Collapse All", "Рушатся Все", "S'effondrent Tous", "Sprofondano Tutti", "Collapse All"},
    /* contents hint: writing */ {"Writing", "Сочинительство", "Ecriture", "Scrittura", "Writing"},
    /* contents hint: finished */ {"Finished", "Закончено", "Fini", "Rifinito", "Finished"},
    /* contents hint: out of date */ {"Out of Date", "Из даты", "Démodé", "Antiquato", "Out of Date"},
};

// The fields of TMainCaptions in the order of kMainRows.
constexpr QString TMainCaptions::*kMainFields[] = {
    &TMainCaptions::ProjectMenu,      &TMainCaptions::Properties,
    &TMainCaptions::Build,            &TMainCaptions::ImportHelp,
    &TMainCaptions::ShowKeywords,     &TMainCaptions::SearchContents,
    &TMainCaptions::AutoSaveTopics,   &TMainCaptions::CellBorder,
    &TMainCaptions::Tile,             &TMainCaptions::Cascade,
    &TMainCaptions::ArrangeIcons,     &TMainCaptions::CloseAll,
    &TMainCaptions::HelpContents,     &TMainCaptions::About,
    &TMainCaptions::HintCloseTaskPane, &TMainCaptions::HintOpenTopics,
    &TMainCaptions::HintShowContents, &TMainCaptions::PaneOpenProject,
    &TMainCaptions::PaneMoreProjects, &TMainCaptions::PaneSample,
    &TMainCaptions::PaneBlankProject, &TMainCaptions::PaneSupport,
    &TMainCaptions::PaneShowAtStartup, &TMainCaptions::ContentsCaption,
    &TMainCaptions::HintNewChapter,   &TMainCaptions::HintNewTopic,
    &TMainCaptions::HintEdit,         &TMainCaptions::HintLeft,
    &TMainCaptions::HintRight,        &TMainCaptions::HintUp,
    &TMainCaptions::HintDown,         &TMainCaptions::HintExpandAll,
    &TMainCaptions::HintCollapseAll,  &TMainCaptions::HintWriting,
    &TMainCaptions::HintFinished,     &TMainCaptions::HintOutOfDate,
};
static_assert(std::size(kMainFields) == std::size(kMainRows));

std::array<TMainCaptions, kLanguageCount> buildMainTables()
{
    std::array<TMainCaptions, kLanguageCount> tables;
    for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
        for (std::size_t row = 0; row < std::size(kMainRows); ++row)
            tables[lang].*kMainFields[row] = QString::fromUtf8(kMainRows[row][lang]);
    }
    return tables;
}

} // namespace

const QStringList& languageNames()
{
    static const QStringList names{QStringLiteral("English (US)"), QStringLiteral("Russian"),
                                   QStringLiteral("Francais"), QStringLiteral("Italian"),
                                   QStringLiteral("Spanish")};
    return names;
}

QStringList dialogLanguageNames()
{
    QStringList names = languageNames();
    names.removeAll(QStringLiteral("Spanish"));
    std::sort(names.begin(), names.end());
    return names;
}

int languageIndex(const QString& name)
{
    return static_cast<int>(languageNames().indexOf(name));
}

bool TLanguageRegistry::setLanguage(const QString& name, QString* error)
{
    if (languageIndex(name) < 0) {
        if (error)
            *error = QStringLiteral("Invalid language: ") + name;
        return false;
    }
    m_language = name;
    return true;
}

QString TLanguageRegistry::message(TStdCaption caption) const
{
    const int lang = std::max(0, languageIndex(m_language));
    for (const TStdRow& row : kStandardCaptions) {
        if (row.Number == static_cast<int>(caption))
            return QString::fromUtf8(row.Texts[static_cast<std::size_t>(lang)]);
    }
    return {};
}

int TLanguageRegistry::charset() const
{
    return m_language == QStringLiteral("Russian") ? kRussianCharset : kAnsiCharset;
}

const TMainCaptions* mainCaptions(const QString& language)
{
    static const std::array<TMainCaptions, kLanguageCount> tables = buildMainTables();
    const int lang = languageIndex(language);
    return lang < 0 ? nullptr : &tables[static_cast<std::size_t>(lang)];
}

QString withoutAccelerator(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                plain += u'&', ++i;
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

} // namespace tess
