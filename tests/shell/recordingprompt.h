#pragma once
// Answers the main window's questions in tests and records every message.

#include "shell/userprompt.h"

#include <QStringList>

class TRecordingPrompt final : public tess::TUserPrompt {
public:
    QStringList Questions;
    QStringList Messages;  ///< inform() and error() texts, in order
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
    void inform(QWidget*, const QString& text) override { Messages.append(text); }
    void error(QWidget*, const QString& text) override { Messages.append(text); }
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
};
