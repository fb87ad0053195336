// The topic editor inside the main window: opening from the command line and from the
// contents tree by keyboard, the editing commands on the focused editor, the command states
// after closing, and the recovery offer after a killed run.

#include "editing/frmcontents.h"
#include "editing/frmtopic.h"
#include "editing/topicrecovery.h"
#include "editing/topictextedit.h"
#include "model/program.h"
#include "model/projectfile.h"
#include "recordingprompt.h"
#include "richtext/richdocument.h"
#include "shell/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace tess;

namespace {

TStringList documentOf(const char* text)
{
    TRichDocument doc(editorStyleSheet());
    doc.addText(text, 0, 0);
    return doc.save();
}

void writeProject(const QString& path)
{
    TContentsTree tree;
    for (int id : {1, 2}) {
        TTopic topic = TTopic::makeTopic();
        topic.TopicId = id;
        topic.HelpId = id;
        topic.Title = id == 1 ? "First topic" : "Second topic";
        topic.HasHeader = true;
        topic.HeaderRvf = documentOf(topic.Title.c_str());
        if (id == 2)
            topic.BodyRvf = documentOf("Body of the second topic.");
        tree.append(nullptr, topic);
    }
    TProperties properties;
    properties.resetToDefaults({}, 2026);
    QVERIFY(writeProjectFile(path.toStdString(), properties, tree));
}

TfrmTopic* topicWindow(TfrmMain& main, int topicId)
{
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (auto* t = qobject_cast<TfrmTopic*>(sub->widget()); t && t->topicId() == topicId)
            return t;
    return nullptr;
}

} // namespace

class TestEditorWiring : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    TRecordingPrompt m_prompt;
    std::unique_ptr<TfrmMain> m_main;
    QString m_project;

    TfrmMain& start(QStringList arguments)
    {
        TShellOptions options;
        options.PreferencesFile = m_dir.filePath(QStringLiteral("prefs.ini"));
        options.DataFolder = m_dir.path();
        options.Arguments = std::move(arguments);
        m_main = std::make_unique<TfrmMain>(options);
        m_main->setPrompt(&m_prompt);
        m_main->show();
        m_main->activateWindow();
        (void)QTest::qWaitForWindowActive(m_main.get());
        (void)QTest::qWaitFor([this] { return m_main->startedUp(); });
        return *m_main;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_STATE_HOME", m_dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        m_project = m_dir.filePath(QStringLiteral("wiring.tpj"));
    }

    void init()
    {
        writeProject(m_project);
        m_prompt = TRecordingPrompt();
    }

    void cleanup()
    {
        if (m_main) {
            m_prompt.Answer = false;
            m_main->close();
            m_main.reset();
        }
    }

    void commandLineOpensTopicWithCaretInBody()
    {
        TfrmMain& main = start({m_project, QStringLiteral("--topic"), QStringLiteral("2")});
        TfrmTopic* topic = topicWindow(main, 2);
        QVERIFY(topic);
        QCOMPARE(topic->bodyEditor()->toPlainText(), QStringLiteral("Body of the second topic."));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(topic->bodyEditor()));
        QVERIFY(main.openTopicSlots().at(0).InUse);
        QCOMPARE(main.openTopicSlots().at(0).TopicId, 2);
        QVERIFY(main.action(QStringLiteral("Bold"))->isEnabled());
        QVERIFY(main.action(QStringLiteral("SpellCheck"))->isEnabled());
        QCOMPARE(main.statusPanel(0)->text(), QStringLiteral("Line: 1  Col: 1"));
        QCOMPARE(main.fontSizeBox()->currentText(), QStringLiteral("9"));
    }

    void unknownTopicOnCommandLineIsReported()
    {
        TfrmMain& main = start({m_project, QStringLiteral("--topic=77")});
        QVERIFY(!topicWindow(main, 77));
        QCOMPARE(m_prompt.Messages, QStringList({"The project has no topic 77."}));
    }

    void enterInTreeOpensTopicWithoutDocument()
    {
        TfrmMain& main = start({m_project});
        QTreeView* tree = main.contents()->treeView();
        main.contents()->selectNode(program().Tree.findTopic(1));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Return);
        TfrmTopic* topic = topicWindow(main, 1);
        QVERIFY(topic);
        QVERIFY(topic->bodyEditor()->toPlainText().isEmpty());
        QCOMPARE(main.openTopicSlots().at(0).Caption, QStringLiteral("First topic"));
        // Enter again brings the same window forward instead of a second one.
        main.contents()->selectNode(program().Tree.findTopic(1));
        QTest::keyClick(tree, Qt::Key_Return);
        int windows = 0;
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            windows += qobject_cast<TfrmTopic*>(sub->widget()) ? 1 : 0;
        QCOMPARE(windows, 1);
    }

    void formattingCommandsActOnFocusedEditor()
    {
        TfrmMain& main = start({m_project, QStringLiteral("--topic"), QStringLiteral("2")});
        TfrmTopic* topic = topicWindow(main, 2);
        TTopicTextEdit* body = topic->bodyEditor();
        body->setFocus();
        QTextCursor c = body->textCursor();
        c.setPosition(0);
        c.setPosition(4, QTextCursor::KeepAnchor);
        body->setTextCursor(c);
        main.action(QStringLiteral("Bold"))->trigger();
        main.action(QStringLiteral("AlignCenter"))->trigger();
        TRichDocument reread;
        reread.load(body->richDocument().save());
        struct Items : TRichSink {
            const TStyleSheet* styles = nullptr;
            QStringList bold;
            int paraStyle = -1;
            void text(int textStyle, std::string_view text, std::string_view) override
            {
                if (styles->textStyle(textStyle).Bold)
                    bold << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
            void paragraph(int style) override { paraStyle = style; }
        } items;
        items.styles = &reread.styles();
        reread.walk(items);
        const QStringList bold = items.bold;
        const int paraStyle = items.paraStyle;
        QCOMPARE(bold, QStringList({"Body"}));
        QVERIFY(reread.styles().paraStyle(paraStyle).Alignment == TAlignment::Center);
        QVERIFY(program().ProjectModified);
        QCOMPARE(main.statusPanel(1)->text(), QStringLiteral("Modified"));

        // Closing with auto-save stores the topic without a question and frees the slot.
        main.action(QStringLiteral("AutoSave"))->setChecked(true);
        topic->parentWidget()->close();
        QTRY_VERIFY(!topicWindow(main, 2));
        QVERIFY(m_prompt.Questions.isEmpty());
        QVERIFY(!main.openTopicSlots().anyInUse());
        QTRY_VERIFY(!main.action(QStringLiteral("Bold"))->isEnabled());
        TRichDocument stored;
        stored.load(program().Tree.findTopic(2)->topic().BodyRvf);
        QCOMPARE(stored.textDocument()->toPlainText(), QStringLiteral("Body of the second topic."));
        QVERIFY(main.windowState().LastEditorBounds.Width > 0);
    }

    void recoveryIsOfferedWhenTheProjectOpens()
    {
        TTopicRecovery record;
        record.Project = m_project;
        record.TopicId = 2;
        record.Title = "Second topic";
        record.BodyRvf = documentOf("Recovered words.");
        record.HeaderRvf = documentOf("Second topic");
        QVERIFY(writeRecovery(record));
        m_prompt.Answer = true;
        TfrmMain& main = start({m_project});
        QCOMPARE(m_prompt.Questions.size(), 1);
        QVERIFY(m_prompt.Questions.first().contains(QStringLiteral("\"Second topic\"")));
        QVERIFY(program().Tree.findTopic(2)->topic().BodyRvf == record.BodyRvf);
        QVERIFY(program().ProjectModified);
        QCOMPARE(main.statusPanel(1)->text(), QStringLiteral("Modified"));
        QVERIFY(recoveriesOf(m_project).empty());
    }

    void declinedRecoveryIsRemoved()
    {
        TTopicRecovery record;
        record.Project = m_project;
        record.TopicId = 2;
        record.Title = "Second topic";
        record.BodyRvf = documentOf("Recovered words.");
        QVERIFY(writeRecovery(record));
        m_prompt.Answer = false;
        start({m_project});
        QCOMPARE(m_prompt.Questions.size(), 1);
        QVERIFY(program().Tree.findTopic(2)->topic().BodyRvf == documentOf("Body of the second topic."));
        QVERIFY(!program().ProjectModified);
        QVERIFY(recoveriesOf(m_project).empty());
    }
};

QTEST_MAIN(TestEditorWiring)
#include "tst_editorwiring.moc"
