// Spell checking: the dictionary search, the check dialog on a real topic editor (a misspelt
// word with a suggestion, change, ignore all, add to the personal list, edits made while it is
// open) and the error dialog.

#include "editing/topictextedit.h"
#include "shell/frmspell.h"
#include "shell/spellengine.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class TestSpellCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TSpellEngine> m_engine;

    static void setText(TTopicTextEdit& editor, const char* text)
    {
        tess::TRichDocument doc(tess::editorStyleSheet());
        doc.addText(text, 0, 0);
        editor.loadLines(doc.save());
    }

private Q_SLOTS:
    void init()
    {
        const TDictionary dictionary = findDictionary({m_dir.path(), QStringLiteral("/usr/share/hunspell")});
        if (!dictionary.isValid())
            QSKIP("no hunspell dictionary installed");
        QFile::remove(m_dir.filePath(QStringLiteral("words.txt")));
        m_engine = TSpellEngine::open(dictionary, m_dir.filePath(QStringLiteral("words.txt")));
        QVERIFY(m_engine);
    }

    void findsDictionaryInFolderOrder()
    {
        QTemporaryDir own;
        QVERIFY(!findDictionary({own.path()}).isValid());
        for (const char* name : {"xx_XX.aff", "xx_XX.dic", "en_US.aff", "en_US.dic", "zz.aff"})
            QFile(own.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        const TDictionary d = findDictionary({own.path(), QStringLiteral("/usr/share/hunspell")});
        QCOMPARE(d.Aff, own.filePath(QStringLiteral("en_US.aff")));
        QCOMPARE(d.Dic, own.filePath(QStringLiteral("en_US.dic")));
    }

    void misspeltWordIsOfferedAndChanged()
    {
        TTopicTextEdit editor(tess::editorStyleSheet());
        setText(editor, "This sentense is wrong.");
        TfrmSpell dialog(*m_engine, &editor);
        QVERIFY(dialog.findNext());
        QCOMPARE(dialog.currentWord(), QStringLiteral("sentense"));
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("sentense"));
        QVERIFY(!dialog.suggestions()->findItems(QStringLiteral("sentence"), Qt::MatchExactly).isEmpty());
        dialog.replacement()->setText(QStringLiteral("sentence"));
        dialog.change();
        QCOMPARE(editor.toPlainText(), QStringLiteral("This sentence is wrong."));
        QVERIFY(!dialog.findNext());
    }

    void changeFollowsEditsMadeWhileTheDialogIsOpen()
    {
        TTopicTextEdit editor(tess::editorStyleSheet());
        setText(editor, "This sentense is wrong.");
        TfrmSpell dialog(*m_engine, &editor);
        QVERIFY(dialog.findNext());
        QTextCursor typing(editor.document());
        typing.insertText(QStringLiteral("Oh, "));
        dialog.replacement()->setText(QStringLiteral("sentence"));
        dialog.change();
        QCOMPARE(editor.toPlainText(), QStringLiteral("Oh, This sentence is wrong."));

        // A word edited meanwhile is not overwritten: the check looks again from there.
        setText(editor, "One mispelt word.");
        TfrmSpell again(*m_engine, &editor);
        QVERIFY(again.findNext());
        QTextCursor fix(editor.document());
        fix.setPosition(6);
        fix.insertText(QStringLiteral("s"));
        again.replacement()->setText(QStringLiteral("wrong"));
        again.change();
        QCOMPARE(editor.toPlainText(), QStringLiteral("One misspelt word."));
    }

    void ignoreAllAndAddRememberTheWord()
    {
        TTopicTextEdit editor(tess::editorStyleSheet());
        setText(editor, "Tessarinx and Qwzzy then Tessarinx and Qwzzy.");
        TfrmSpell dialog(*m_engine, &editor);
        QVERIFY(dialog.findNext());
        QCOMPARE(dialog.currentWord(), QStringLiteral("Tessarinx"));
        dialog.ignoreAll();
        QCOMPARE(dialog.currentWord(), QStringLiteral("Qwzzy"));
        dialog.addWord();
        QCOMPARE(dialog.currentWord(), QString());
        QVERIFY(m_engine->check(QStringLiteral("Tessarinx")));
        // The added word is kept for the next run; the ignored one is not.
        auto again = TSpellEngine::open(findDictionary({QStringLiteral("/usr/share/hunspell")}),
                                        m_dir.filePath(QStringLiteral("words.txt")));
        QVERIFY(again->check(QStringLiteral("Qwzzy")));
        QVERIFY(!again->check(QStringLiteral("Tessarinx")));
    }

    void linkTextIsLeftAlone()
    {
        TTopicTextEdit editor(tess::editorStyleSheet());
        tess::TRichDocument doc(tess::editorStyleSheet());
        doc.addText("See ", 0, 0);
        doc.addText("Qwzzyx", 4, -1, "link");
        doc.addText(" here.", 0);
        editor.loadLines(doc.save());
        TfrmSpell dialog(*m_engine, &editor);
        QVERIFY(!dialog.findNext());
    }

    void errorDialogTexts()
    {
        TfrmSpellError error(QStringLiteral("English (US)"), QStringLiteral("/opt/tessarin/"));
        QCOMPARE(error.windowTitle(), QStringLiteral("Spell Error"));
        QCOMPARE(error.folderBox()->text(), QStringLiteral("/opt/tessarin"));
        QCOMPARE(spellErrorTexts(QStringLiteral("Russian")).Line1, QStringLiteral("Неспособный находить словари"));
        QCOMPARE(spellErrorTexts(QStringLiteral("Klingon")).Caption, QStringLiteral("Speller Error"));
    }
};

QTEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"
