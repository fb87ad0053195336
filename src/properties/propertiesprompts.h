#pragma once
// The small modal questions of the project properties dialog: colour, font and picture-file
// choosers and the error message box. Tests replace them with scripted answers.

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace tess {

class TPropertiesPrompts {
public:
    virtual ~TPropertiesPrompts() = default;
    /// The colour dialog in its full form; nothing when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    /// The font dialog; nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    /// A picture file; empty when cancelled.
    virtual QString choosePictureFile(QWidget* parent, const QString& current) = 0;
    /// A plain error message box.
    virtual void showError(QWidget* parent, const QString& text) = 0;
};

/// The prompts that show the real dialogs.
std::unique_ptr<TPropertiesPrompts> makeStandardPrompts();

} // namespace tess
