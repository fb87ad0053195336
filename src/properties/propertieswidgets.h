#pragma once
// Small widgets and pictures of the project properties dialog: colour swatches, the preview
// strip with the "Contents" link and the arrows, coloured labels and drawn icons.

#include "model/tproperties.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QPixmap>

class QAbstractButton;
class QLineEdit;

namespace tess {

struct TTopStrip;
struct TNumberRange;

/// Accepts numbers with "." as the decimal point within a range; a number outside the range
/// is moved into it when the box loses the focus or Enter is pressed.
class TRangeValidator : public QDoubleValidator {
public:
    TRangeValidator(const TNumberRange& range, QObject* parent);
    void setNumberRange(const TNumberRange& range);
    void fixup(QString& input) const override;
};

/// Gives the box a TRangeValidator for `range` (replacing one it has).
void setNumberRange(QLineEdit* box, const TNumberRange& range);

/// Sets the label's text colour, also for its disabled state.
void setTextColor(QLabel* label, const QColor& color);
/// Fills the widget's background with the colour.
void setBackground(QWidget* widget, const QColor& color);
/// Makes `button` a colour button: its picture is filled with the colour, and its hint names
/// the colour as a person reads it ("#EBEBEB"), while the project file keeps its own form.
void showColor(QAbstractButton* button, TColor color);
/// A label in navy, the colour of the dialog's notes and codes.
QLabel* navyLabel(const QString& text, QWidget* parent);
/// A green underlined "Contents", as the HTML pages show their contents link.
QLabel* linkSample(QWidget* parent);
/// A small page picture for the entries of the contents preview.
QPixmap entryIcon();
/// The page picture of the orientation group.
QPixmap pagePicture(bool landscape);

/// A box that shows a colour value.
class TSwatch : public QLabel {
public:
    explicit TSwatch(QWidget* parent);
    TColor color() const { return m_color; }
    void setColor(TColor color);

private:
    TColor m_color = 0;
};

/// The preview strip of an HTML page: the "Contents" link and the two arrows.
struct TPreviewStrip {
    QWidget* strip = nullptr;
    QLabel* contents = nullptr;
    QLabel* prior = nullptr;
    QLabel* next = nullptr;

    /// Creates the strip; its parts are named prefix + "TopStrip", "ContentsLink",
    /// "ImgPrior", "ImgNext".
    void build(QWidget* parent, const QString& prefix);
    void show(const TTopStrip& state);
    void setPictures(const QImage& priorImage, const QImage& nextImage);
};

} // namespace tess
