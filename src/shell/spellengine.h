#pragma once
// The spelling engine: Hunspell with the first dictionary found (the program's data folder
// first, then the system's hunspell folder), plus the words the user ignores for the run and
// the personal word list kept under the user's data folder.

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace tess {

/// A dictionary: its two files.
struct TDictionary {
    QString Aff;
    QString Dic;
    bool isValid() const { return !Aff.isEmpty(); }
};

/// The dictionary to use from `folders` (searched in order): "en_US" when a folder has it,
/// else the first pair of .aff and .dic files by name. Invalid when none is found.
TDictionary findDictionary(const QStringList& folders);
/// The folders searched by default: the program's data folder, then /usr/share/hunspell.
QStringList dictionaryFolders();
/// The personal word list: $XDG_DATA_HOME/tessarin/words.txt (else ~/.local/share/...).
QString personalWordListFile();

class TSpellEngine {
public:
    /// Opens the dictionary and the personal word list; nullptr when the dictionary cannot be read.
    static std::unique_ptr<TSpellEngine> open(const TDictionary& dictionary, const QString& personalList);
    ~TSpellEngine();
    TSpellEngine(const TSpellEngine&) = delete;
    TSpellEngine& operator=(const TSpellEngine&) = delete;

    /// True for a correct word, a word ignored for the run, one in the personal list, and
    /// words holding digits or written in capitals only.
    bool check(const QString& word) const;
    QStringList suggest(const QString& word) const;
    /// Ignores the word until the program ends.
    void ignore(const QString& word);
    /// Adds the word to the personal list (written at once); false when it cannot be written.
    bool add(const QString& word);

private:
    TSpellEngine() = default;
    std::unique_ptr<Hunspell> m_hunspell;
    QSet<QString> m_ignored;
    QString m_personalList;
};

} // namespace tess
