#pragma once
// The window sample ("Resize window"): a white window with a 41-pixel header panel and a
// sunken topic panel in the colours of one WinHelp window. The author moves and sizes it to
// set that window's place; the properties dialog reads the final geometry back.

#include <QDialog>

class QLabel;

namespace tess {

class TfrmResize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResize(QWidget* parent = nullptr);

    /// Colours of the header and topic panels and the window's place and size.
    void setSample(const QColor& header, const QColor& topic, const QRect& geometry);

    /// The window's left, top, width and height as the author left them.
    QRect sampleGeometry() const;

private:
    QLabel* m_header = nullptr;
    QLabel* m_topic = nullptr;
};

} // namespace tess
