#include "frmproperties.h"

#include "arrowpictures.h"
#include "charsettable.h"
#include "clicklabel.h"
#include "frmresize.h"
#include "languagetable.h"
#include "propertiesprompts.h"
#include "propertiesrules.h"
#include "propertiestexts.h"

#include "model/tdate.h"
#include "model/values.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Grid columns of the page "WinHelp".
enum TGridColumn { colName, colHeader, colTopic, colLeft, colTop, colWidth, colHeight, colCount };

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string ss(const QString& text)
{
    return text.toStdString();
}

QString linesToText(const TStringList& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list.append(qs(line));
    return list.join('\n');
}

/// A memo's lines: one per line break, a final line break starting no extra empty line.
TStringList textToLines(const QString& text)
{
    TStringList lines;
    if (text.isEmpty())
        return lines;
    QStringList list = text.split('\n');
    if (list.last().isEmpty())
        list.removeLast();
    for (const QString& line : list)
        lines.push_back(ss(line));
    return lines;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    label->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* navyLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    setTextColor(label, QColor(0, 0, 128));
    return label;
}

QLabel* linkSample(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("Contents"), parent);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    setTextColor(label, QColor(0, 128, 0));
    return label;
}

/// A small page picture for the entries of the contents preview.
QPixmap entryIcon()
{
    QPixmap pixmap(12, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(11, 4), QPoint(11, 13),
                                  QPoint(0, 13)}));
    painter.drawLine(7, 0, 7, 4);
    painter.drawLine(7, 4, 11, 4);
    painter.setPen(QColor(0, 0, 160));
    for (int y = 6; y <= 11; y += 2)
        painter.drawLine(2, y, 9, y);
    return pixmap;
}

/// The page picture of the orientation group.
QPixmap pagePicture(bool landscape)
{
    const QSize page = landscape ? QSize(40, 30) : QSize(30, 40);
    QPixmap pixmap(42, 42);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect sheet(QPoint((42 - page.width()) / 2, (42 - page.height()) / 2), page);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0, 0, 160));
    for (int y = sheet.top() + 5; y < sheet.bottom() - 3; y += 4)
        painter.drawLine(sheet.left() + 4, y, sheet.right() - 4, y);
    return pixmap;
}

/// A label that shows a colour as a filled box.
class TSwatch : public QLabel {
public:
    explicit TSwatch(QWidget* parent) : QLabel(parent)
    {
        setFixedSize(40, 20);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAutoFillBackground(true);
    }
    TColor color() const { return m_color; }
    void setColor(TColor color)
    {
        m_color = color;
        setBackground(this, toQColor(color));
    }

private:
    TColor m_color = 0;
};

/// The preview strip with the "Contents" link and the two arrows.
struct TPreviewStrip {
    QWidget* strip = nullptr;
    QLabel* contents = nullptr;
    QLabel* prior = nullptr;
    QLabel* next = nullptr;

    void build(QWidget* parent, const QString& prefix)
    {
        strip = new QWidget(parent);
        strip->setObjectName(prefix + QStringLiteral("TopStrip"));
        contents = linkSample(strip);
        contents->setObjectName(prefix + QStringLiteral("ContentsLink"));
        prior = new QLabel(strip);
        prior->setObjectName(prefix + QStringLiteral("ImgPrior"));
        next = new QLabel(strip);
        next->setObjectName(prefix + QStringLiteral("ImgNext"));
        auto* layout = new QHBoxLayout(strip);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(contents);
        layout->addStretch(1);
        layout->addWidget(prior);
        layout->addWidget(next);
    }

    void show(const TTopStrip& state)
    {
        // Hidden parts keep their place so the others do not jump about.
        contents->setVisible(state.contentsLinkVisible);
        prior->setVisible(state.arrowsVisible);
        next->setVisible(state.arrowsVisible);
        strip->setVisible(state.visible);
    }

    void setPictures(const QImage& priorImage, const QImage& nextImage)
    {
        prior->setPixmap(QPixmap::fromImage(priorImage));
        next->setPixmap(QPixmap::fromImage(nextImage));
    }
};

/// Blocks the dependency rules while the rules themselves set check boxes.
class TRuleGuard {
public:
    explicit TRuleGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TRuleGuard() { m_flag = m_old; }
    TRuleGuard(const TRuleGuard&) = delete;
    TRuleGuard& operator=(const TRuleGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

struct TfrmProperties::Impl {
    TfrmProperties* q;
    TProperties& settings;
    std::unique_ptr<TPropertiesPrompts> prompts = makeStandardPrompts();
    TArrowPictures arrows;
    TfrmResize* sample = nullptr;
    bool inRules = false;

    // The font dialog's current font.
    QString fontFace = QString::fromLatin1(kDefaultFontFace);
    int fontSize = kDefaultFontSize;

    QTabWidget* tabs = nullptr;
    QPushButton* btnDefaults = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // General
    QLineEdit* edTitle = nullptr;
    QLineEdit* edCopyright = nullptr;
    QLineEdit* edAuthor = nullptr;
    QComboBox* cbLanguage = nullptr;
    QLabel* lblLanguage = nullptr;
    QComboBox* cbCharset = nullptr;
    QLabel* lblCharset = nullptr;
    QLabel* lblFont = nullptr;
    QToolButton* btnFont = nullptr;
    QCheckBox* ckGenerateID = nullptr;

    // WinHelp
    QTableWidget* grid = nullptr;
    QPushButton* btnPosition = nullptr;
    TSwatch* swHeader = nullptr;
    TSwatch* swTopic = nullptr;
    QToolButton* btnHeaderColor = nullptr;
    QToolButton* btnTopicColor = nullptr;
    QPlainTextEdit* hlpExtra = nullptr;
    QCheckBox* hlpCreateIndex = nullptr;

    // Compiled HTML
    QCheckBox* chmShowContents = nullptr;
    QCheckBox* chmUseArrows = nullptr;
    QCheckBox* chmCreateIndex = nullptr;
    QCheckBox* chmDefaultImages = nullptr;
    QLineEdit* chmImgPrior = nullptr;
    QLineEdit* chmImgNext = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QPlainTextEdit* chmExtra = nullptr;
    TPreviewStrip chmStrip;

    // Browser HTML
    QCheckBox* htmUseFrames = nullptr;
    QCheckBox* htmUseJava = nullptr;
    QCheckBox* htmUseArrows = nullptr;
    QCheckBox* htmLinkContents = nullptr;
    QGroupBox* grpJava = nullptr;
    QPushButton* btnBackground = nullptr;
    QCheckBox* htmShowNum = nullptr;
    QWidget* pnlContents = nullptr;
    TColor backColor = 0;
    std::array<TClickLabel*, 4> entryLabels{};  ///< contents heading, normal, visited, current
    std::array<TColor, 4> entryColors{};
    std::array<QLabel*, 3> entryIcons{};
    TPreviewStrip htmStrip;

    // PDF
    QLineEdit* pdfSubject = nullptr;
    QComboBox* pdfPageSize = nullptr;
    QLineEdit* pdfWidth = nullptr;
    QLineEdit* pdfHeight = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblHeight = nullptr;
    QButtonGroup* pdfOrientation = nullptr;
    QLabel* imgOrientation = nullptr;
    QLineEdit* pdfLeft = nullptr;
    QLineEdit* pdfTop = nullptr;
    QLineEdit* pdfRight = nullptr;
    QLineEdit* pdfBottom = nullptr;

    Impl(TfrmProperties* owner, TProperties& target) : q(owner), settings(target) {}

    void build();
    QWidget* buildGeneral();
    QWidget* buildWinHelp();
    QWidget* buildCompiledHtml();
    QWidget* buildBrowserHtml();
    QWidget* buildPdf();

    // rules
    void languageRule();
    void charsetRule();
    void fontRule();
    void chooseFont();
    void setGridRow(int row, const QString& name, const TWinHelpWindow& window);
    TWinHelpWindow gridRow(int row) const;
    int selectedRow() const;
    void refreshSwatches();
    void pickSwatchColor(TSwatch* swatch, int column);
    void positionWindow();
    void arrowPictureRule();
    void choosePicture(QLineEdit* box, bool prior);
    void refreshPictures();
    void chmPreviewRule();
    TBrowserHtmlChecks browserChecks() const;
    void setBrowserChecks(const TBrowserHtmlChecks& checks);
    void framesRule();
    void javascriptRule();
    void refreshBrowserView();
    void setBackColor(TColor color);
    void setEntryColor(int index, TColor color);
    void pickBackColor();
    void pickEntryColor(int index);
    void pageSizeRule();
    void orientationRule();
    void selectCombo(QComboBox* combo, const QString& text);
};

// ---- construction ----

void TfrmProperties::Impl::build()
{
    q->setObjectName(QStringLiteral("frmPref"));
    q->setWindowTitle(QStringLiteral("Project Properties"));

    tabs = new QTabWidget(q);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    QStyle* style = q->style();
    tabs->addTab(buildGeneral(), style->standardIcon(QStyle::SP_FileDialogInfoView),
                 QStringLiteral("General"));
    tabs->addTab(buildWinHelp(), style->standardIcon(QStyle::SP_TitleBarNormalButton),
                 QStringLiteral("WinHelp"));
    tabs->addTab(buildCompiledHtml(), style->standardIcon(QStyle::SP_DialogHelpButton),
                 QStringLiteral("Compiled HTML"));
    tabs->addTab(buildBrowserHtml(), style->standardIcon(QStyle::SP_DriveNetIcon),
                 QStringLiteral("Browser HTML"));
    tabs->addTab(buildPdf(), style->standardIcon(QStyle::SP_FileIcon), QStringLiteral("PDF"));

    btnDefaults = new QPushButton(QStringLiteral("&Defaults"), q);
    btnDefaults->setObjectName(QStringLiteral("btnDefaults"));
    btnDefaults->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("&Ok"), q);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), q);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefaults);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(q);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    QObject::connect(btnDefaults, &QPushButton::clicked, q, [this] { q->resetToDefaults(); });
    QObject::connect(btnOk, &QPushButton::clicked, q, [this] {
        q->storeSettings();
        q->accept();
    });
    QObject::connect(btnCancel, &QPushButton::clicked, q, &QDialog::reject);

    sample = new TfrmResize(q);

    // Fixed dialog border: the layout's size, at least the classic 474 x 375.
    q->setFixedSize(q->sizeHint().expandedTo(QSize(474, 375)));
}

QWidget* TfrmProperties::Impl::buildGeneral()
{
    auto* page = new QWidget;
    edTitle = new QLineEdit(page);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edCopyright = new QLineEdit(page);
    edCopyright->setObjectName(QStringLiteral("edCopyright"));
    edAuthor = new QLineEdit(page);
    edAuthor->setObjectName(QStringLiteral("edAuthor"));

    cbLanguage = new QComboBox(page);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    for (const QString& line : localeLines())
        cbLanguage->addItem(localeNameOfLine(line));
    cbLanguage->setMaxVisibleItems(16);
    lblLanguage = navyLabel(QString(), page);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    lblLanguage->setMinimumWidth(60);

    cbCharset = new QComboBox(page);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    cbCharset->addItems(charsetNames());
    cbCharset->setMaxVisibleItems(19);
    lblCharset = navyLabel(QString(), page);
    lblCharset->setObjectName(QStringLiteral("lblCharset"));
    lblCharset->setMinimumWidth(60);

    lblFont = new QLabel(page);
    lblFont->setObjectName(QStringLiteral("lblFont"));
    lblFont->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setBackground(lblFont, Qt::white);
    lblFont->setMinimumHeight(22);
    btnFont = new QToolButton(page);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    btnFont->setText(QStringLiteral("..."));

    ckGenerateID = new QCheckBox(QStringLiteral("Generate Help IDs"), page);
    ckGenerateID->setObjectName(QStringLiteral("ckGenerateID"));

    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(cbLanguage, 1);
    languageRow->addWidget(lblLanguage);
    auto* charsetRow = new QHBoxLayout;
    charsetRow->addWidget(cbCharset, 1);
    charsetRow->addWidget(lblCharset);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(lblFont, 1);
    fontRow->addWidget(btnFont);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Title"), edTitle);
    form->addRow(QStringLiteral("Copyright"), edCopyright);
    form->addRow(QStringLiteral("Auhor"), edAuthor);
    form->addRow(QStringLiteral("Language"), languageRow);
    form->addRow(QStringLiteral("Charset"), charsetRow);
    form->addRow(QStringLiteral("Default Font"), fontRow);
    form->addRow(QString(), new QLabel(QStringLiteral("as Name, Size, Charset"), page));

    auto* note = navyLabel(
        QStringLiteral("Activate it to automatically increment IDH_n by 1 (start is 1)"), page);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(ckGenerateID);
    layout->addWidget(note);
    layout->addStretch(1);

    QObject::connect(cbLanguage, &QComboBox::activated, q, [this] { languageRule(); });
    QObject::connect(cbCharset, &QComboBox::activated, q, [this] { charsetRule(); });
    QObject::connect(btnFont, &QToolButton::clicked, q, [this] { chooseFont(); });
    return page;
}

QWidget* TfrmProperties::Impl::buildWinHelp()
{
    auto* page = new QWidget;
    grid = new QTableWidget(4, colCount, page);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Header"),
                                     QStringLiteral("Topic"), QStringLiteral("Left"),
                                     QStringLiteral("Top"), QStringLiteral("Width"),
                                     QStringLiteral("Height")});
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    const int widths[colCount] = {34, 65, 65, 30, 30, 33, 42};
    // The classic widths are for an 8-point face; scale them to the font in use.
    const double scale = grid->fontMetrics().averageCharWidth() / 4.5;
    for (int column = 0; column < colCount; ++column)
        grid->setColumnWidth(column, int(widths[column] * std::max(1.0, scale)));
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height()
                         + 4 * grid->verticalHeader()->defaultSectionSize() + 4);
    // Until the first Load or reset the rows show the settings' start values (zeros).
    const QStringList names = winHelpRowNames();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < colCount; ++column)
            grid->setItem(row, column, new QTableWidgetItem);
        setGridRow(row, names[row], TWinHelpWindow{});
    }
    grid->selectRow(0);

    btnPosition = new QPushButton(QStringLiteral("Position"), page);
    btnPosition->setObjectName(QStringLiteral("btnPosition"));
    btnPosition->setAutoDefault(false);
    swHeader = new TSwatch(page);
    swHeader->setObjectName(QStringLiteral("swHeader"));
    swTopic = new TSwatch(page);
    swTopic->setObjectName(QStringLiteral("swTopic"));
    btnHeaderColor = new QToolButton(page);
    btnHeaderColor->setObjectName(QStringLiteral("btnHeaderColor"));
    btnHeaderColor->setText(QStringLiteral("..."));
    btnTopicColor = new QToolButton(page);
    btnTopicColor->setObjectName(QStringLiteral("btnTopicColor"));
    btnTopicColor->setText(QStringLiteral("..."));

    hlpExtra = new QPlainTextEdit(page);
    hlpExtra->setObjectName(QStringLiteral("hlpExtra"));
    hlpExtra->setLineWrapMode(QPlainTextEdit::NoWrap);
    hlpExtra->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    hlpExtra->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    hlpCreateIndex = new QCheckBox(QStringLiteral("Create search index"), page);
    hlpCreateIndex->setObjectName(QStringLiteral("hlpCreateIndex"));

    auto* colours = new QHBoxLayout;
    colours->addWidget(btnPosition);
    colours->addSpacing(12);
    colours->addWidget(new QLabel(QStringLiteral("Header"), page));
    colours->addWidget(swHeader);
    colours->addWidget(btnHeaderColor);
    colours->addSpacing(12);
    colours->addWidget(new QLabel(QStringLiteral("Topic"), page));
    colours->addWidget(swTopic);
    colours->addWidget(btnTopicColor);
    colours->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    layout->addLayout(colours);
    layout->addWidget(new QLabel(QStringLiteral("Project extra settings:"), page));
    layout->addWidget(hlpExtra, 1);
    layout->addWidget(hlpCreateIndex);

    QObject::connect(grid, &QTableWidget::itemSelectionChanged, q, [this] { refreshSwatches(); });
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, q, [this] { positionWindow(); });
    QObject::connect(btnPosition, &QPushButton::clicked, q, [this] { positionWindow(); });
    QObject::connect(btnHeaderColor, &QToolButton::clicked, q,
                     [this] { pickSwatchColor(swHeader, colHeader); });
    QObject::connect(btnTopicColor, &QToolButton::clicked, q,
                     [this] { pickSwatchColor(swTopic, colTopic); });
    return page;
}

QWidget* TfrmProperties::Impl::buildCompiledHtml()
{
    auto* page = new QWidget;
    chmShowContents = new QCheckBox(QStringLiteral("Show Table of Contents"), page);
    chmShowContents->setObjectName(QStringLiteral("chmShowContents"));
    chmUseArrows = new QCheckBox(QStringLiteral("Use Navigation Arrows"), page);
    chmUseArrows->setObjectName(QStringLiteral("chmUseArrows"));
    chmCreateIndex = new QCheckBox(QStringLiteral("Create Search Index"), page);
    chmCreateIndex->setObjectName(QStringLiteral("chmCreateIndex"));
    chmDefaultImages = new QCheckBox(QStringLiteral("Use Default Images"), page);
    chmDefaultImages->setObjectName(QStringLiteral("chmDefaultImages"));

    chmImgPrior = new QLineEdit(page);
    chmImgPrior->setObjectName(QStringLiteral("chmImgPrior"));
    btnPrior = new QToolButton(page);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnPrior->setText(QStringLiteral("..."));
    chmImgNext = new QLineEdit(page);
    chmImgNext->setObjectName(QStringLiteral("chmImgNext"));
    btnNext = new QToolButton(page);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setText(QStringLiteral("..."));

    auto* preview = new QFrame(page);
    preview->setObjectName(QStringLiteral("chmPreview"));
    preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setBackground(preview, Qt::white);
    chmStrip.build(preview, QStringLiteral("chm"));
    auto* title = new QLabel(QStringLiteral("Topic Title"), preview);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    previewLayout->addWidget(chmStrip.strip);
    previewLayout->addWidget(title);
    previewLayout->addWidget(new QLabel(QStringLiteral("Topic data."), preview));
    previewLayout->addStretch(1);

    chmExtra = new QPlainTextEdit(page);
    chmExtra->setObjectName(QStringLiteral("chmExtra"));
    chmExtra->setLineWrapMode(QPlainTextEdit::NoWrap);
    chmExtra->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chmExtra->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* checks = new QVBoxLayout;
    checks->addWidget(chmShowContents);
    checks->addWidget(chmUseArrows);
    checks->addWidget(chmCreateIndex);
    checks->addWidget(chmDefaultImages);
    checks->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(checks);
    top->addWidget(preview, 1);

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Prior"), page), 0, 0);
    files->addWidget(chmImgPrior, 0, 1);
    files->addWidget(btnPrior, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("Next"), page), 1, 0);
    files->addWidget(chmImgNext, 1, 1);
    files->addWidget(btnNext, 1, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(files);
    layout->addWidget(new QLabel(QStringLiteral("Project extra settings:"), page));
    layout->addWidget(chmExtra, 1);

    QObject::connect(chmShowContents, &QCheckBox::toggled, q, [this] { chmPreviewRule(); });
    QObject::connect(chmUseArrows, &QCheckBox::toggled, q, [this] { chmPreviewRule(); });
    QObject::connect(chmDefaultImages, &QCheckBox::clicked, q, [this] { arrowPictureRule(); });
    QObject::connect(btnPrior, &QToolButton::clicked, q,
                     [this] { choosePicture(chmImgPrior, true); });
    QObject::connect(btnNext, &QToolButton::clicked, q,
                     [this] { choosePicture(chmImgNext, false); });
    return page;
}

QWidget* TfrmProperties::Impl::buildBrowserHtml()
{
    auto* page = new QWidget;
    htmUseFrames = new QCheckBox(QStringLiteral("Use Frames"), page);
    htmUseFrames->setObjectName(QStringLiteral("htmUseFrames"));
    htmUseJava = new QCheckBox(QStringLiteral("Use Javascript"), page);
    htmUseJava->setObjectName(QStringLiteral("htmUseJava"));
    htmUseArrows = new QCheckBox(QStringLiteral("Use Navigation Arrows"), page);
    htmUseArrows->setObjectName(QStringLiteral("htmUseArrows"));
    htmLinkContents = new QCheckBox(QStringLiteral("Link to Contents on each page"), page);
    htmLinkContents->setObjectName(QStringLiteral("htmLinkContents"));
    auto* noJava = navyLabel(QStringLiteral("Activate this option if no javascript will be used"),
                             page);
    noJava->setWordWrap(true);

    grpJava = new QGroupBox(QStringLiteral(" Javascript Options "), page);
    grpJava->setObjectName(QStringLiteral("grpJava"));
    btnBackground = new QPushButton(QStringLiteral("Background"), grpJava);
    btnBackground->setObjectName(QStringLiteral("btnBackground"));
    btnBackground->setAutoDefault(false);
    htmShowNum = new QCheckBox(QStringLiteral("Show Numbers"), grpJava);
    htmShowNum->setObjectName(QStringLiteral("htmShowNum"));
    auto* javaLayout = new QHBoxLayout(grpJava);
    javaLayout->addWidget(btnBackground);
    javaLayout->addWidget(htmShowNum);

    auto* note = new QGroupBox(page);
    auto* noteTitle = new QLabel(QStringLiteral("NOTE:"), note);
    QFont bold = noteTitle->font();
    bold.setBold(true);
    noteTitle->setFont(bold);
    auto* noteText = new QLabel(
        QStringLiteral("Arrows images is the same as Compiled HTML .chm arrow images."), note);
    noteText->setWordWrap(true);
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(noteTitle);
    noteLayout->addWidget(noteText);

    // Left part of the preview: the contents frame.
    pnlContents = new QWidget(page);
    pnlContents->setObjectName(QStringLiteral("pnlContents"));
    pnlContents->setMinimumWidth(130);
    auto* contentsLayout = new QGridLayout(pnlContents);
    contentsLayout->setContentsMargins(4, 4, 4, 4);
    const char* labelNames[4] = {"lblToc", "lblNormal", "lblVisited", "lblCurrent"};
    for (int i = 0; i < 4; ++i) {
        entryLabels[i] = new TClickLabel(pnlContents);
        entryLabels[i]->setObjectName(QString::fromLatin1(labelNames[i]));
        entryLabels[i]->setCursor(Qt::PointingHandCursor);
        QObject::connect(entryLabels[i], &TClickLabel::clicked, q, [this, i] { pickEntryColor(i); });
    }
    entryLabels[0]->setText(QStringLiteral("Table of Contents"));
    QFont heading = entryLabels[0]->font();
    heading.setBold(true);
    entryLabels[0]->setFont(heading);
    contentsLayout->addWidget(entryLabels[0], 0, 0, 1, 2);
    const QPixmap icon = entryIcon();
    for (int i = 0; i < 3; ++i) {
        entryIcons[i] = new QLabel(pnlContents);
        entryIcons[i]->setPixmap(icon);
        entryIcons[i]->setObjectName(QStringLiteral("imgEntry%1").arg(i + 1));
        // An invisible icon keeps its place so the samples do not move.
        QSizePolicy policy = entryIcons[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        entryIcons[i]->setSizePolicy(policy);
        contentsLayout->addWidget(entryIcons[i], i + 1, 0);
        contentsLayout->addWidget(entryLabels[i + 1], i + 1, 1);
    }
    contentsLayout->setColumnStretch(1, 1);
    contentsLayout->setRowStretch(4, 1);

    // Right part: a topic page.
    auto* topicPage = new QWidget(page);
    topicPage->setObjectName(QStringLiteral("htmPreview"));
    setBackground(topicPage, Qt::white);
    htmStrip.build(topicPage, QStringLiteral("htm"));
    auto* title = new QLabel(QStringLiteral("Topic Title"), topicPage);
    title->setFont(bold);
    auto* topicLayout = new QVBoxLayout(topicPage);
    topicLayout->setContentsMargins(2, 2, 2, 2);
    topicLayout->addWidget(htmStrip.strip);
    topicLayout->addWidget(title);
    topicLayout->addWidget(new QLabel(QStringLiteral("Sample Topic Data."), topicPage));
    topicLayout->addStretch(1);

    auto* preview = new QFrame(page);
    preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* previewLayout = new QHBoxLayout(preview);
    previewLayout->setContentsMargins(1, 1, 1, 1);
    previewLayout->setSpacing(1);
    previewLayout->addWidget(pnlContents);
    previewLayout->addWidget(topicPage, 1);

    auto* checks = new QVBoxLayout;
    checks->addWidget(htmUseFrames);
    checks->addWidget(htmUseJava);
    checks->addWidget(htmUseArrows);
    checks->addWidget(htmLinkContents);
    checks->addWidget(noJava);
    checks->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(grpJava);
    right->addWidget(note);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(checks, 1);
    top->addLayout(right, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(preview, 1);

    QObject::connect(htmUseFrames, &QCheckBox::toggled, q, [this] { framesRule(); });
    QObject::connect(htmUseJava, &QCheckBox::toggled, q, [this] { javascriptRule(); });
    QObject::connect(htmUseArrows, &QCheckBox::toggled, q, [this] { refreshBrowserView(); });
    QObject::connect(htmLinkContents, &QCheckBox::toggled, q, [this] { refreshBrowserView(); });
    QObject::connect(htmShowNum, &QCheckBox::toggled, q, [this] { refreshBrowserView(); });
    QObject::connect(btnBackground, &QPushButton::clicked, q, [this] { pickBackColor(); });
    return page;
}

QWidget* TfrmProperties::Impl::buildPdf()
{
    auto* page = new QWidget;
    pdfSubject = new QLineEdit(page);
    pdfSubject->setObjectName(QStringLiteral("pdfSubject"));

    auto* sizeGroup = new QGroupBox(QStringLiteral(" Size (inch) "), page);
    pdfPageSize = new QComboBox(sizeGroup);
    pdfPageSize->setObjectName(QStringLiteral("pdfPageSize"));
    pdfPageSize->addItems(pageSizeNames());
    pdfPageSize->setCurrentIndex(-1);
    pdfWidth = new QLineEdit(sizeGroup);
    pdfWidth->setObjectName(QStringLiteral("pdfWidth"));
    pdfHeight = new QLineEdit(sizeGroup);
    pdfHeight->setObjectName(QStringLiteral("pdfHeight"));
    lblWidth = new QLabel(QStringLiteral("Width"), sizeGroup);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    lblHeight = new QLabel(QStringLiteral("Height"), sizeGroup);
    lblHeight->setObjectName(QStringLiteral("lblHeight"));
    auto* sizeLayout = new QGridLayout(sizeGroup);
    sizeLayout->addWidget(pdfPageSize, 0, 0, 1, 2);
    sizeLayout->addWidget(lblWidth, 1, 0);
    sizeLayout->addWidget(pdfWidth, 1, 1);
    sizeLayout->addWidget(lblHeight, 2, 0);
    sizeLayout->addWidget(pdfHeight, 2, 1);

    auto* orientationGroup = new QGroupBox(QStringLiteral(" Orientation "), page);
    orientationGroup->setObjectName(QStringLiteral("grpOrientation"));
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), orientationGroup);
    portrait->setObjectName(QStringLiteral("rbPortrait"));
    auto* landscape = new QRadioButton(QStringLiteral("Lanscape"), orientationGroup);
    landscape->setObjectName(QStringLiteral("rbLandscape"));
    pdfOrientation = new QButtonGroup(orientationGroup);
    pdfOrientation->setObjectName(QStringLiteral("pdfOrientation"));
    pdfOrientation->addButton(portrait, 0);
    pdfOrientation->addButton(landscape, 1);
    imgOrientation = new QLabel(orientationGroup);
    imgOrientation->setObjectName(QStringLiteral("imgOrientation"));
    imgOrientation->setPixmap(pagePicture(false));
    auto* radios = new QVBoxLayout;
    radios->addWidget(portrait);
    radios->addWidget(landscape);
    auto* orientationLayout = new QHBoxLayout(orientationGroup);
    orientationLayout->addLayout(radios);
    orientationLayout->addWidget(imgOrientation);

    auto* marginGroup = new QGroupBox(QStringLiteral(" Margins (inch) "), page);
    auto margin = [&](const char* name) {
        auto* box = new QLineEdit(marginGroup);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    pdfLeft = margin("pdfLeft");
    pdfTop = margin("pdfTop");
    pdfRight = margin("pdfRight");
    pdfBottom = margin("pdfBottom");
    auto* marginLayout = new QGridLayout(marginGroup);
    marginLayout->addWidget(new QLabel(QStringLiteral("Left"), marginGroup), 0, 0);
    marginLayout->addWidget(pdfLeft, 0, 1);
    marginLayout->addWidget(new QLabel(QStringLiteral("Top"), marginGroup), 0, 2);
    marginLayout->addWidget(pdfTop, 0, 3);
    marginLayout->addWidget(new QLabel(QStringLiteral("Right"), marginGroup), 1, 0);
    marginLayout->addWidget(pdfRight, 1, 1);
    marginLayout->addWidget(new QLabel(QStringLiteral("Bottom"), marginGroup), 1, 2);
    marginLayout->addWidget(pdfBottom, 1, 3);

    auto* subject = new QFormLayout;
    subject->addRow(QStringLiteral("Subject"), pdfSubject);
    auto* middle = new QHBoxLayout;
    middle->addWidget(sizeGroup, 1);
    middle->addWidget(orientationGroup);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(subject);
    layout->addLayout(middle);
    layout->addWidget(marginGroup);
    layout->addStretch(1);

    QObject::connect(pdfPageSize, &QComboBox::activated, q, [this] { pageSizeRule(); });
    QObject::connect(pdfOrientation, &QButtonGroup::idToggled, q, [this] { orientationRule(); });
    return page;
}

// ---- page "General" ----

void TfrmProperties::Impl::languageRule()
{
    const QString line = localeLineForName(cbLanguage->currentText());
    if (!line.isEmpty())
        lblLanguage->setText(languageCodeOfLine(line));
}

void TfrmProperties::Impl::charsetRule()
{
    const QString number = charsetNumberForName(cbCharset->currentText());
    if (!number.isEmpty())
        lblCharset->setText(number);
    fontRule();
}

void TfrmProperties::Impl::fontRule()
{
    lblFont->setText(fontText(fontFace, fontSize, lblCharset->text()));
}

void TfrmProperties::Impl::chooseFont()
{
    const std::optional<QFont> font = prompts->chooseFont(q, QFont(fontFace, fontSize));
    if (!font)
        return;
    fontFace = font->family();
    fontSize = font->pointSize();
    fontRule();
}

// ---- page "WinHelp" ----

void TfrmProperties::Impl::setGridRow(int row, const QString& name, const TWinHelpWindow& window)
{
    grid->item(row, colName)->setText(name);
    grid->item(row, colHeader)->setText(qs(colorToText(window.HeaderColor)));
    grid->item(row, colTopic)->setText(qs(colorToText(window.TopicColor)));
    grid->item(row, colLeft)->setText(QString::number(window.Left));
    grid->item(row, colTop)->setText(QString::number(window.Top));
    grid->item(row, colWidth)->setText(QString::number(window.Width));
    grid->item(row, colHeight)->setText(QString::number(window.Height));
}

TWinHelpWindow TfrmProperties::Impl::gridRow(int row) const
{
    auto cell = [&](int column) { return ss(grid->item(row, column)->text()); };
    TWinHelpWindow window;
    window.HeaderColor = textToColor(cell(colHeader));
    window.TopicColor = textToColor(cell(colTopic));
    window.Left = readLenientInt(cell(colLeft));
    window.Top = readLenientInt(cell(colTop));
    window.Width = readLenientInt(cell(colWidth));
    window.Height = readLenientInt(cell(colHeight));
    return window;
}

int TfrmProperties::Impl::selectedRow() const
{
    const int row = grid->currentRow();
    return row < 0 ? 0 : row;
}

void TfrmProperties::Impl::refreshSwatches()
{
    const TWinHelpWindow window = gridRow(selectedRow());
    swHeader->setColor(window.HeaderColor);
    swTopic->setColor(window.TopicColor);
}

void TfrmProperties::Impl::pickSwatchColor(TSwatch* swatch, int column)
{
    if (const std::optional<QColor> color = prompts->chooseColor(q, toQColor(swatch->color())))
        swatch->setColor(fromQColor(*color));
    grid->item(selectedRow(), column)->setText(qs(colorToText(swatch->color())));
}

void TfrmProperties::Impl::positionWindow()
{
    const int row = selectedRow();
    const TWinHelpWindow window = gridRow(row);
    sample->setSample(toQColor(window.HeaderColor), toQColor(window.TopicColor),
                      QRect(window.Left, window.Top, window.Width, window.Height));
    sample->exec();
    const QRect place = sample->sampleGeometry();
    grid->item(row, colLeft)->setText(QString::number(place.left()));
    grid->item(row, colTop)->setText(QString::number(place.top()));
    grid->item(row, colWidth)->setText(QString::number(place.width()));
    grid->item(row, colHeight)->setText(QString::number(place.height()));
}

// ---- arrow pictures and previews ----

void TfrmProperties::Impl::arrowPictureRule()
{
    const bool builtIn = chmDefaultImages->isChecked();
    chmImgPrior->setEnabled(!builtIn);
    btnPrior->setEnabled(!builtIn);
    chmImgNext->setEnabled(!builtIn);
    btnNext->setEnabled(!builtIn);
    if (builtIn) {
        arrows.useBuiltIn();
    } else {
        // Each picture on its own: an unreadable file keeps its picture and is reported.
        for (auto [box, prior] : {std::pair{chmImgPrior, true}, std::pair{chmImgNext, false}}) {
            try {
                if (prior)
                    arrows.loadPrior(box->text());
                else
                    arrows.loadNext(box->text());
            } catch (const TPictureError& error) {
                prompts->showError(q, QString::fromStdString(error.what()));
            }
        }
    }
    refreshPictures();
}

void TfrmProperties::Impl::choosePicture(QLineEdit* box, bool prior)
{
    const QString path = prompts->choosePictureFile(q, box->text());
    if (path.isEmpty())
        return;
    box->setText(path);
    try {
        if (prior)
            arrows.loadPrior(path);
        else
            arrows.loadNext(path);
    } catch (const TPictureError& error) {
        prompts->showError(q, QString::fromStdString(error.what()));
    }
    refreshPictures();
}

void TfrmProperties::Impl::refreshPictures()
{
    chmStrip.setPictures(arrows.prior(), arrows.next());
    htmStrip.setPictures(arrows.prior(), arrows.next());
}

void TfrmProperties::Impl::chmPreviewRule()
{
    chmStrip.show(topStrip(chmUseArrows->isChecked(), chmShowContents->isChecked()));
}

// ---- page "Browser HTML" ----

TBrowserHtmlChecks TfrmProperties::Impl::browserChecks() const
{
    return {htmUseFrames->isChecked(), htmUseJava->isChecked(), htmUseArrows->isChecked(),
            htmLinkContents->isChecked(), htmShowNum->isChecked()};
}

void TfrmProperties::Impl::setBrowserChecks(const TBrowserHtmlChecks& checks)
{
    TRuleGuard guard(inRules);
    htmUseFrames->setChecked(checks.useFrames);
    htmUseJava->setChecked(checks.useJava);
    htmUseArrows->setChecked(checks.useArrows);
    htmLinkContents->setChecked(checks.linkContents);
    htmShowNum->setChecked(checks.showNum);
}

void TfrmProperties::Impl::framesRule()
{
    if (inRules)
        return;
    TBrowserHtmlChecks checks = browserChecks();
    applyFramesRule(checks);
    setBrowserChecks(checks);
    refreshBrowserView();
}

void TfrmProperties::Impl::javascriptRule()
{
    if (inRules)
        return;
    TBrowserHtmlChecks checks = browserChecks();
    applyJavascriptRule(checks);
    setBrowserChecks(checks);
    refreshBrowserView();
}

void TfrmProperties::Impl::refreshBrowserView()
{
    const TBrowserHtmlView view = browserHtmlView(browserChecks());
    htmUseJava->setEnabled(view.javaEnabled);
    pnlContents->setVisible(view.contentsPanelVisible);
    grpJava->setEnabled(view.javaOptionsEnabled);
    htmShowNum->setEnabled(view.javaOptionsEnabled);
    btnBackground->setEnabled(view.javaOptionsEnabled);
    for (QLabel* icon : entryIcons)
        icon->setVisible(view.entryIconsVisible);
    htmStrip.show(topStrip(view.arrowsVisible, view.contentsLinkVisible));

    const std::array<QString, 3> captions = entrySampleCaptions(htmShowNum->isChecked());
    for (int i = 0; i < 3; ++i)
        entryLabels[i + 1]->setText(captions[i]);
}

void TfrmProperties::Impl::setBackColor(TColor color)
{
    backColor = color;
    setBackground(pnlContents, toQColor(color));
}

void TfrmProperties::Impl::setEntryColor(int index, TColor color)
{
    entryColors[index] = color;
    setTextColor(entryLabels[index], toQColor(color));
}

void TfrmProperties::Impl::pickBackColor()
{
    if (const std::optional<QColor> color = prompts->chooseColor(q, toQColor(backColor)))
        setBackColor(fromQColor(*color));
}

void TfrmProperties::Impl::pickEntryColor(int index)
{
    if (const std::optional<QColor> color = prompts->chooseColor(q, toQColor(entryColors[index])))
        setEntryColor(index, fromQColor(*color));
}

// ---- page "PDF" ----

void TfrmProperties::Impl::pageSizeRule()
{
    const std::optional<TPageSizeBoxes> boxes = tess::pageSizeRule(pdfPageSize->currentText());
    if (!boxes)
        return;
    pdfWidth->setEnabled(boxes->editable);
    pdfHeight->setEnabled(boxes->editable);
    lblWidth->setEnabled(boxes->editable);
    lblHeight->setEnabled(boxes->editable);
    if (!boxes->editable) {
        pdfWidth->setText(boxes->width);
        pdfHeight->setText(boxes->height);
    }
}

void TfrmProperties::Impl::orientationRule()
{
    imgOrientation->setPixmap(pagePicture(pdfOrientation->checkedId() == 1));
}

void TfrmProperties::Impl::selectCombo(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// ---- TfrmProperties ----

TfrmProperties::TfrmProperties(QWidget* parent, TProperties& settings)
    : QDialog(parent), d(std::make_unique<Impl>(this, settings))
{
    d->build();
    // Controls start empty; the rules still give the pages a consistent look.
    d->refreshBrowserView();
    d->chmPreviewRule();
    d->refreshPictures();
    d->refreshSwatches();
    applyLanguage(QString::fromStdString(program().InterfaceLanguage));
}

TfrmProperties::~TfrmProperties() = default;

void TfrmProperties::loadSettings()
{
    const TProperties& s = d->settings;
    d->edTitle->setText(qs(s.genTitle));
    d->edCopyright->setText(qs(s.genCopyright));
    d->edAuthor->setText(qs(s.genAuthor));

    d->selectCombo(d->cbLanguage, localeNameForCode(qs(s.genLanguage)));
    d->lblLanguage->setText(qs(s.genLanguage));
    d->selectCombo(d->cbCharset, charsetNameForNumber(qs(s.genCharset)));
    d->lblCharset->setText(qs(s.genCharset));
    d->lblFont->setText(qs(s.genDefaultFont));
    d->ckGenerateID->setChecked(s.genGenerateID);

    const QStringList names = winHelpRowNames();
    for (int row = 0; row < 4; ++row)
        d->setGridRow(row, names[row], s.hlpWindows[std::size_t(row)]);

    d->hlpCreateIndex->setChecked(s.hlpCreateIndex);
    d->hlpExtra->setPlainText(linesToText(s.hlpExtra));
    d->chmCreateIndex->setChecked(s.chmCreateIndex);
    d->chmDefaultImages->setChecked(s.chmDefaultImages);
    d->chmImgPrior->setText(qs(s.chmImgPrior));
    d->chmImgNext->setText(qs(s.chmImgNext));
    d->chmExtra->setPlainText(linesToText(s.chmExtra));

    // In this order: each change runs the dependency rules, so "Show Numbers" comes last.
    d->htmUseFrames->setChecked(s.htmUseFrames);
    d->htmUseJava->setChecked(s.htmUseJava);
    d->htmUseArrows->setChecked(s.htmUseArrows);
    d->htmLinkContents->setChecked(s.htmLinkContents);
    d->htmShowNum->setChecked(s.htmShowNum);
    d->setBackColor(s.htmBackColor);
    d->setEntryColor(0, s.htmTocColor);
    d->setEntryColor(1, s.htmNormalColor);
    d->setEntryColor(2, s.htmVisitedColor);
    d->setEntryColor(3, s.htmCurrentColor);

    d->pdfSubject->setText(qs(s.pdfSubject));
    d->selectCombo(d->pdfPageSize, qs(s.pdfPageSize));
    d->pdfWidth->setText(realText(s.pdfWidth));
    d->pdfHeight->setText(realText(s.pdfHeight));
    if (QAbstractButton* button = d->pdfOrientation->button(s.pdfOrientation)) {
        button->setChecked(true);
    } else {
        // No such item: no choice is shown, as a radio group with an unknown index does.
        d->pdfOrientation->setExclusive(false);
        for (QAbstractButton* each : d->pdfOrientation->buttons())
            each->setChecked(false);
        d->pdfOrientation->setExclusive(true);
    }
    d->pdfLeft->setText(realText(s.pdfLeft));
    d->pdfTop->setText(realText(s.pdfTop));
    d->pdfRight->setText(realText(s.pdfRight));
    d->pdfBottom->setText(realText(s.pdfBottom));
    d->pageSizeRule();
}

void TfrmProperties::storeSettings()
{
    TProperties& s = d->settings;
    s.genTitle = ss(d->edTitle->text());
    s.genCopyright = ss(d->edCopyright->text());
    s.genAuthor = ss(d->edAuthor->text());
    s.genLanguage = ss(d->lblLanguage->text());
    s.genCharset = ss(d->lblCharset->text());
    s.genDefaultFont = ss(d->lblFont->text());
    s.genGenerateID = d->ckGenerateID->isChecked();
    for (int row = 0; row < 4; ++row)
        s.hlpWindows[std::size_t(row)] = d->gridRow(row);
    s.hlpCreateIndex = d->hlpCreateIndex->isChecked();
    s.hlpExtra = textToLines(d->hlpExtra->toPlainText());
    s.chmCreateIndex = d->chmCreateIndex->isChecked();
    s.chmDefaultImages = d->chmDefaultImages->isChecked();
    s.chmImgPrior = ss(d->chmImgPrior->text());
    s.chmImgNext = ss(d->chmImgNext->text());
    s.chmExtra = textToLines(d->chmExtra->toPlainText());
    s.htmUseFrames = d->htmUseFrames->isChecked();
    s.htmUseJava = d->htmUseJava->isChecked();
    s.htmUseArrows = d->htmUseArrows->isChecked();
    s.htmLinkContents = d->htmLinkContents->isChecked();
    s.htmShowNum = d->htmShowNum->isChecked();
    s.htmBackColor = d->backColor;
    s.htmTocColor = d->entryColors[0];
    s.htmNormalColor = d->entryColors[1];
    s.htmVisitedColor = d->entryColors[2];
    s.htmCurrentColor = d->entryColors[3];
    s.pdfSubject = ss(d->pdfSubject->text());
    s.pdfPageSize = ss(d->pdfPageSize->currentText());
    s.pdfWidth = realFromText(d->pdfWidth->text());
    s.pdfHeight = realFromText(d->pdfHeight->text());
    s.pdfOrientation = d->pdfOrientation->checkedId();
    s.pdfLeft = realFromText(d->pdfLeft->text());
    s.pdfTop = realFromText(d->pdfTop->text());
    s.pdfRight = realFromText(d->pdfRight->text());
    s.pdfBottom = realFromText(d->pdfBottom->text());
}

void TfrmProperties::resetToDefaults()
{
    d->selectCombo(d->cbLanguage, QString::fromLatin1(kDefaultLocaleName));
    d->languageRule();
    d->selectCombo(d->cbCharset, QString::fromLatin1(kDefaultCharsetName));
    d->charsetRule();
    d->ckGenerateID->setChecked(false);
    d->fontFace = QString::fromLatin1(kDefaultFontFace);
    d->fontSize = kDefaultFontSize;
    d->fontRule();

    const QStringList names = winHelpRowNames();
    const std::array<TWinHelpWindow, 4> windows = defaultWinHelpWindows();
    for (int row = 0; row < 4; ++row)
        d->setGridRow(row, names[row], windows[std::size_t(row)]);
    d->hlpCreateIndex->setChecked(true);
    d->hlpExtra->clear();
    d->refreshSwatches();

    d->chmShowContents->setChecked(true);
    d->chmUseArrows->setChecked(true);
    d->chmCreateIndex->setChecked(true);
    d->chmDefaultImages->setChecked(true);
    d->chmExtra->clear();
    d->arrowPictureRule();

    d->htmUseJava->setChecked(true);
    d->htmUseFrames->setChecked(true);
    d->htmLinkContents->setChecked(true);
    d->htmUseArrows->setChecked(true);
    d->setBackColor(10053171);
    d->setEntryColor(0, clWhite);
    d->setEntryColor(1, clWhite);
    d->setEntryColor(2, 8454143);
    d->setEntryColor(3, clYellow);

    d->selectCombo(d->pdfPageSize, QString::fromLatin1(kPageSizeA4));
    d->pdfOrientation->button(0)->setChecked(true);
    for (QLineEdit* margin : {d->pdfLeft, d->pdfTop, d->pdfRight, d->pdfBottom})
        margin->setText(QStringLiteral("1.0"));

    d->framesRule();
    d->javascriptRule();
    d->htmShowNum->setChecked(true);
    d->refreshBrowserView();
    d->pageSizeRule();
}

void TfrmProperties::newProjectDefaults(int year)
{
    d->edTitle->setText(QStringLiteral("Your Help Title"));
    d->edCopyright->setText(QStringLiteral("Copyright © %1 Your Company Name")
                                .arg(year, 4, 10, QChar('0')));
    d->edAuthor->setText(QStringLiteral("Your Name"));
    resetToDefaults();
}

void TfrmProperties::newProjectDefaults()
{
    newProjectDefaults(TDate::today().Year);
}

void TfrmProperties::applyLanguage(const QString& language)
{
    const std::optional<TPropertiesCaptions> captions = propertiesCaptions(language);
    if (!captions)
        return;
    setWindowTitle(captions->caption);
    d->tabs->setTabText(0, captions->general);
    d->tabs->setTabText(1, captions->winHelp);
    d->tabs->setTabText(2, captions->compiledHtml);
    d->tabs->setTabText(3, captions->browserHtml);
    d->tabs->setTabText(4, captions->pdf);
    d->btnDefaults->setText(captions->defaults);
    d->btnOk->setText(captions->ok);
    d->btnCancel->setText(captions->cancel);
}

TKeptFields TfrmProperties::keptFields() const
{
    return {ss(d->chmImgPrior->text()), ss(d->chmImgNext->text()), ss(d->pdfSubject->text())};
}

QImage TfrmProperties::priorPicture() const
{
    return d->arrows.prior();
}

QImage TfrmProperties::nextPicture() const
{
    return d->arrows.next();
}

void TfrmProperties::setPrompts(std::unique_ptr<TPropertiesPrompts> prompts)
{
    d->prompts = std::move(prompts);
}

TPropertiesPrompts& TfrmProperties::prompts() const
{
    return *d->prompts;
}

TfrmResize& TfrmProperties::sampleWindow() const
{
    return *d->sample;
}

void TfrmProperties::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        loadSettings();
        d->tabs->setCurrentIndex(0);
        d->refreshSwatches();
        d->arrowPictureRule();
        d->refreshBrowserView();
    }
    QDialog::showEvent(event);
}

} // namespace tess
