#include "spellengine.h"

#include "platform/datafolder.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tess {

TDictionary findDictionary(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        QStringList affs = dir.entryList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name);
        affs.sort();
        const qsizetype preferred = affs.indexOf(QStringLiteral("en_US.aff"));
        if (preferred > 0)
            affs.move(preferred, 0);
        for (const QString& aff : affs) {
            const QString dic = dir.filePath(QFileInfo(aff).completeBaseName() + QStringLiteral(".dic"));
            if (QFileInfo(dic).isFile())
                return {dir.filePath(aff), dic};
        }
    }
    return {};
}

QStringList dictionaryFolders()
{
    return {dataFolder(), QStringLiteral("/usr/share/hunspell")};
}

QString personalWordListFile()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tessarin/words.txt");
}

std::unique_ptr<TSpellEngine> TSpellEngine::open(const TDictionary& dictionary, const QString& personalList)
{
    if (!dictionary.isValid() || !QFileInfo(dictionary.Aff).isReadable() || !QFileInfo(dictionary.Dic).isReadable())
        return nullptr;
    std::unique_ptr<TSpellEngine> engine(new TSpellEngine);
    engine->m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(dictionary.Aff).constData(),
                                                    QFile::encodeName(dictionary.Dic).constData());
    engine->m_personalList = personalList;
    QFile file(personalList);
    if (!personalList.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString word = in.readLine().trimmed();
            if (!word.isEmpty())
                engine->m_hunspell->add(word.toStdString());
        }
    }
    return engine;
}

TSpellEngine::~TSpellEngine() = default;

bool TSpellEngine::check(const QString& word) const
{
    if (word.isEmpty() || m_ignored.contains(word))
        return true;
    bool letters = false;
    for (QChar ch : word) {
        if (ch.isDigit())
            return true;
        letters = letters || ch.isLower();
    }
    if (!letters)
        return true;  // all capitals: an abbreviation
    return m_hunspell->spell(word.toStdString());
}

QStringList TSpellEngine::suggest(const QString& word) const
{
    QStringList out;
    for (const std::string& s : m_hunspell->suggest(word.toStdString()))
        out << QString::fromStdString(s);
    return out;
}

void TSpellEngine::ignore(const QString& word)
{
    m_ignored.insert(word);
}

bool TSpellEngine::add(const QString& word)
{
    m_hunspell->add(word.toStdString());
    if (m_personalList.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(m_personalList).absolutePath());
    QFile file(m_personalList);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    file.write(word.toUtf8() + '\n');
    return file.flush();
}

} // namespace tess
