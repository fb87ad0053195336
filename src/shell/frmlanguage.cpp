#include "frmlanguage.h"

#include "languages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tess {

namespace {

const QString kDictionaryAddress = QStringLiteral("https://github.com/LibreOffice/dictionaries");

/// Rows: white (highlight when selected), the flag at 2,2 and the name 27 pixels from the left.
class TLanguageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
        const QString name = index.data().toString();
        painter->drawPixmap(option.rect.left() + 2, option.rect.top() + 2, languageFlag(name));
        painter->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
        painter->drawText(option.rect.adjusted(27, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), 17));
        return s;
    }
};

void stripes(QPainter& p, const QList<QColor>& colours, bool vertical)
{
    const int n = static_cast<int>(colours.size());
    for (int i = 0; i < n; ++i) {
        if (vertical)
            p.fillRect(QRect(24 * i / n, 0, 24 * (i + 1) / n - 24 * i / n, 13), colours[i]);
        else
            p.fillRect(QRect(0, 13 * i / n, 24, 13 * (i + 1) / n - 13 * i / n), colours[i]);
    }
}

} // namespace

QPixmap languageFlag(const QString& language)
{
    QPixmap pm(24, 13);
    pm.fill(Qt::white);
    QPainter p(&pm);
    if (language == QLatin1String("Russian")) {
        stripes(p, {Qt::white, QColor(0, 57, 166), QColor(213, 43, 30)}, false);
    } else if (language == QLatin1String("Francais")) {
        stripes(p, {QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)}, true);
    } else if (language == QLatin1String("Italian")) {
        stripes(p, {QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}, true);
    } else if (language == QLatin1String("Spanish")) {
        p.fillRect(0, 0, 24, 13, QColor(198, 11, 30));
        p.fillRect(0, 3, 24, 7, QColor(255, 196, 0));
    } else {
        for (int i = 0; i < 7; ++i)
            p.fillRect(0, i * 2, 24, 1, QColor(178, 34, 52));
        p.fillRect(0, 0, 10, 7, QColor(60, 59, 110));
    }
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 23, 12);
    return pm;
}

TfrmLanguage::TfrmLanguage(const QString& current, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Select Language"));
    m_list->setItemDelegate(new TLanguageDelegate(m_list));
    m_list->addItems(dialogLanguageNames());
    selectLanguage(current);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    auto* text = new QLabel(QStringLiteral("To download the language dictionary visit:"), this);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kDictionaryAddress), this);
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(text);
    layout->addWidget(link);
    resize(320, 200);

    connect(ok, &QPushButton::clicked, this, &TfrmLanguage::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmLanguage::ok);
}

QString TfrmLanguage::selectedLanguage() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

void TfrmLanguage::selectLanguage(const QString& name)
{
    m_list->clearSelection();
    m_list->setCurrentRow(-1, QItemSelectionModel::Clear);
    const QList<QListWidgetItem*> found = m_list->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.constFirst(), QItemSelectionModel::ClearAndSelect);
}

void TfrmLanguage::ok()
{
    const QString language = selectedLanguage();
    if (language.isEmpty())
        return;
    hide();
    Q_EMIT languageChosen(language);
    accept();
}

} // namespace tess
