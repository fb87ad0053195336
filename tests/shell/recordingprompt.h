#pragma once
// Answers the main window's questions in tests and records every message.

#include "shell/userprompt.h"

#include <QStringList>
#include <QWidget>

class TRecordingPrompt final : public tess::TUserPrompt {
public:
    QStringList Questions;
    QStringList Messages;  ///< inform(), warning() and error() texts, in order
    QStringList Icons;     ///< the icon of each message: "information", "warning", "critical"
    /// For each message: it had a parent window that was on the screen when it was given.
    QList<bool> OverParent;
    bool Answer = false;   ///< the answer to every Yes/No question
    bool Cancel = false;   ///< answer Cancel to questions that offer it
    QStringList SaveNames; ///< answers of the save dialog in turn; empty = cancel
    QStringList OpenNames; ///< answers of the open dialog in turn; empty = cancel
    int SaveDialogs = 0;
    int OpenDialogs = 0;

    bool askYesNo(QWidget*, const QString& text) override
    {
        Questions.append(text);
        return Answer;
    }
    tess::TAnswer askYesNoCancel(QWidget*, const QString& text) override
    {
        Questions.append(text);
        if (Cancel)
            return tess::TAnswer::Cancel;
        return Answer ? tess::TAnswer::Yes : tess::TAnswer::No;
    }
    void inform(QWidget* parent, const QString& text) override { record(parent, text, QStringLiteral("information")); }
    void warning(QWidget* parent, const QString& text) override { record(parent, text, QStringLiteral("warning")); }
    void error(QWidget* parent, const QString& text) override { record(parent, text, QStringLiteral("critical")); }
    QString saveFileName(QWidget*, const QString&) override
    {
        ++SaveDialogs;
        return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
    }
    QString openFileName(QWidget*) override
    {
        ++OpenDialogs;
        return OpenNames.isEmpty() ? QString() : OpenNames.takeFirst();
    }

private:
    void record(QWidget* parent, const QString& text, const QString& icon)
    {
        Messages.append(text);
        Icons.append(icon);
        OverParent.append(parent && parent->isVisible());
    }
};
