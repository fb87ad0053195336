#include "frmspell.h"

#include "editing/topictextedit.h"
#include "spellengine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tess {

namespace {

const QRegularExpression& wordPattern()
{
    static const QRegularExpression kWord(QStringLiteral("[\\p{L}][\\p{L}\\p{Nd}']*"));
    return kWord;
}

} // namespace

// --- live marks ----------------------------------------------------------------------------

TSpellHighlighter::TSpellHighlighter(TSpellEngine& engine, QTextDocument* document)
    : QSyntaxHighlighter(document), m_engine(engine)
{
}

void TSpellHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    QRegularExpressionMatchIterator it = wordPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString word = m.captured();
        while (word.endsWith(u'\''))
            word.chop(1);
        if (!m_engine.check(word))
            setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(word.size()), mark);
    }
}

// --- check dialog --------------------------------------------------------------------------

TfrmSpell::TfrmSpell(TSpellEngine& engine, TTopicTextEdit* editor, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_editor(editor)
{
    setWindowTitle(QStringLiteral("Spell Check"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this));
    m_word = new QLabel(this);
    m_word->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    left->addWidget(m_word);
    left->addWidget(new QLabel(QStringLiteral("Change to:"), this));
    m_replacement = new QLineEdit(this);
    left->addWidget(m_replacement);
    left->addWidget(new QLabel(QStringLiteral("Suggestions:"), this));
    m_suggestions = new QListWidget(this);
    left->addWidget(m_suggestions, 1);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const QString& caption, void (TfrmSpell::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("&Ignore"), &TfrmSpell::ignoreOnce);
    button(QStringLiteral("I&gnore All"), &TfrmSpell::ignoreAll);
    button(QStringLiteral("&Change"), &TfrmSpell::change)->setDefault(true);
    button(QStringLiteral("Change A&ll"), &TfrmSpell::changeAll);
    button(QStringLiteral("&Add"), &TfrmSpell::addWord);
    auto* cancel = new QPushButton(QStringLiteral("Close"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_suggestions, &QListWidget::currentTextChanged, m_replacement, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, &TfrmSpell::change);
    if (m_editor)
        m_from = m_editor->textCursor().selectionStart();
}

bool TfrmSpell::findNext()
{
    m_current.clear();
    if (!m_editor)
        return false;
    QTextDocument* doc = m_editor->document();
    int pos = m_from;
    while (true) {
        const QTextCursor found = doc->find(wordPattern(), pos);
        if (found.isNull())
            return false;
        pos = found.selectionEnd();
        QString word = found.selectedText();
        int end = found.selectionEnd();
        while (word.endsWith(u'\'')) {
            word.chop(1);
            --end;
        }
        if (m_editor->touchesProtected(found.selectionStart(), end) || m_engine.check(word))
            continue;
        m_from = found.selectionStart();
        m_to = end;
        QTextCursor select = found;
        select.setPosition(m_from);
        select.setPosition(m_to, QTextCursor::KeepAnchor);
        m_found = select;
        m_editor->setTextCursor(select);
        m_current = word;
        m_word->setText(word);
        m_suggestions->clear();
        const QStringList suggestions = m_engine.suggest(word);
        m_suggestions->addItems(suggestions);
        m_replacement->setText(suggestions.isEmpty() ? word : suggestions.first());
        if (!suggestions.isEmpty())
            m_suggestions->setCurrentRow(0);
        return true;
    }
}

void TfrmSpell::advance()
{
    if (!findNext())
        accept();
}

void TfrmSpell::followEdits()
{
    // The author may edit the text while the dialog is open: the word's cursor moved with it.
    if (m_found.isNull())
        return;
    m_from = m_found.selectionStart();
    m_to = m_found.selectionEnd();
}

void TfrmSpell::ignoreOnce()
{
    followEdits();
    m_from = m_to;
    advance();
}

void TfrmSpell::ignoreAll()
{
    followEdits();
    m_engine.ignore(m_current);
    m_from = m_to;
    advance();
}

void TfrmSpell::change()
{
    if (!m_editor || m_current.isEmpty())
        return;
    followEdits();
    QTextCursor c(m_editor->document());
    c.setPosition(m_from);
    c.setPosition(m_to, QTextCursor::KeepAnchor);
    if (c.selectedText() != m_current) {
        // The word itself was edited meanwhile: look again from there.
        advance();
        return;
    }
    c.insertText(m_replacement->text());
    m_from = c.position();
    advance();
}

void TfrmSpell::changeAll()
{
    if (!m_editor || m_current.isEmpty())
        return;
    const QString word = m_current;
    const QString with = m_replacement->text();
    QTextDocument* doc = m_editor->document();
    QTextCursor group(doc);
    group.beginEditBlock();
    int pos = 0;
    while (true) {
        QTextCursor found = doc->find(word, pos, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
        if (found.isNull())
            break;
        if (m_editor->touchesProtected(found.selectionStart(), found.selectionEnd())) {
            pos = found.selectionEnd();
            continue;
        }
        found.insertText(with);
        pos = found.position();
    }
    group.endEditBlock();
    advance();
}

void TfrmSpell::addWord()
{
    followEdits();
    m_engine.add(m_current);
    m_from = m_to;
    advance();
}

// --- error dialog --------------------------------------------------------------------------

TSpellErrorTexts spellErrorTexts(const QString& language)
{
    struct TRow {
        const char* Language;
        TSpellErrorTexts Texts;
    };
    static const TRow kRows[] = {
        {"English (US)", {QStringLiteral("Spell Error"), QStringLiteral("Spell Checker Error"),
                          QStringLiteral("Unable to find dictionaries"),
                          QStringLiteral("Download your language dictionary from:"),
                          QStringLiteral("And unzip it into Tessarin folder")}},
        {"Russian", {QStringLiteral("Ошибка Периода"), QStringLiteral("Ошибка Спеллчекера"),
                     QStringLiteral("Неспособный находить словари"), QStringLiteral("Загрузьте ваш словарь языка от:"),
                     QStringLiteral("И расстегните молнию на этом в папку Тессарин")}},
        {"Francais", {QStringLiteral("Erreur De Charme"), QStringLiteral("Erreur De Contrôle De Charme"),
                      QStringLiteral("Incapable de trouver des dictionnaires"),
                      QStringLiteral("Téléchargez votre dictionnaire de langue de:"),
                      QStringLiteral("Et ouvrez-le dans la chemise de Tessarin")}},
        {"Italian", {QStringLiteral("Errore Di Periodo"), QStringLiteral("Errore Di Verificatore ortografico"),
                     QStringLiteral("Incapace trovare i dizionari"),
                     QStringLiteral("Trasferisca il vostro dizionario dal sistema centrale verso i satelliti di lingua da:"),
                     QStringLiteral("Ed unzip esso nel dispositivo di piegatura di Tessarin")}},
        {"Spanish", {QStringLiteral("Error Del Encanto"), QStringLiteral("Error Del Inspector Del Encanto"),
                     QStringLiteral("Incapaz encontrar diccionarios"),
                     QStringLiteral("Descargue su diccionario de la lengua de:"),
                     QStringLiteral("Y desabróchelo en la carpeta de Tessarin")}},
    };
    for (const TRow& row : kRows)
        if (language == QLatin1String(row.Language))
            return row.Texts;
    return {QStringLiteral("Speller Error"), QStringLiteral("Spell Checker Error"),
            QStringLiteral("Unable to find dictionaries!"), QStringLiteral("Download your language dictionary from:"),
            QStringLiteral("And unzip it into Tessarin folder")};
}

TfrmSpellError::TfrmSpellError(const QString& language, const QString& folder, QWidget* parent) : QDialog(parent)
{
    const TSpellErrorTexts t = spellErrorTexts(language);
    setWindowTitle(t.Caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(t.Heading, this);
    heading->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; font-size: 14pt"));
    layout->addWidget(heading);
    layout->addWidget(new QLabel(t.Line1, this));
    layout->addWidget(new QLabel(t.Line2, this));
    auto* link = new QLabel(QStringLiteral("<a href=\"https://wiki.documentfoundation.org/Language_support_of_LibreOffice\">"
                                           "Dictionaries</a>"), this);
    link->setOpenExternalLinks(true);
    layout->addWidget(link);
    layout->addWidget(new QLabel(t.Line3, this));
    QString shown = folder;
    while (shown.size() > 1 && (shown.endsWith(u'/') || shown.endsWith(u'\\')))
        shown.chop(1);
    m_folder = new QLabel(shown, this);
    m_folder->setWordWrap(true);
    m_folder->setObjectName(QStringLiteral("FolderBox"));
    m_folder->setStyleSheet(QStringLiteral("color: navy; background: #FFFFE8; padding: 4px"));
    layout->addWidget(m_folder);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

} // namespace tess
