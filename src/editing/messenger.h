#pragma once
// Plain message boxes ("Invalid Topic Title." ...) go through this small interface so tests
// can record them instead of blocking on a modal box.

class QString;
class QWidget;

class TMessenger {
public:
    virtual ~TMessenger() = default;
    /// Shows an information message with an OK button; returns when it is dismissed.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

/// The messenger that shows real message boxes.
TMessenger& standardMessenger();
