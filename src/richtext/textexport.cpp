#include "textexport.h"

#include "richdocument.h"

#include <QString>

namespace tess {

namespace {

/// Wraps one paragraph at `width` columns: breaks at blanks, a longer word stands alone.
void wrapInto(const QString& paragraph, int width, TStringList& out)
{
    const QStringList lines = paragraph.split(QChar::LineSeparator);
    for (QString rest : lines) {
        while (width > 0 && rest.size() > width) {
            qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
            if (cut <= 0) {
                cut = rest.indexOf(QLatin1Char(' '), width);
                if (cut < 0)
                    break;
            }
            out.push_back(rest.left(cut).toStdString());
            rest = rest.mid(cut + 1);
        }
        out.push_back(rest.toStdString());
    }
}

class TTextWriter {
public:
    explicit TTextWriter(int width) : m_width(width) {}

    void visit(const TRichItem& item)
    {
        switch (item.Kind) {
        case TItemKind::Paragraph:
            flush();
            m_open = true;
            break;
        case TItemKind::Text:
            m_open = true;
            m_text += QString::fromStdString(item.Text);
            break;
        case TItemKind::ListMarker:
            m_text += item.ListNumbered ? QString::fromStdString(item.Text) + QLatin1Char(' ')
                                        : QStringLiteral("* ");
            break;
        case TItemKind::HorizontalLine:
            flush();
            m_out.push_back(std::string(static_cast<std::size_t>(std::max(m_width, 1)), '-'));
            break;
        case TItemKind::CellStart:
        case TItemKind::TableStart:
        case TItemKind::TableEnd:
            flush();
            break;
        default:
            break; // pictures, checkpoints and page breaks have no text
        }
    }

    TStringList finish()
    {
        flush();
        return std::move(m_out);
    }

private:
    void flush()
    {
        if (m_open)
            wrapInto(m_text, m_width, m_out);
        m_text.clear();
        m_open = false;
    }

    int m_width;
    bool m_open = false;
    QString m_text;
    TStringList m_out;
};

} // namespace

TStringList exportText(const TRichDocument& document, int lineWidth)
{
    TTextWriter writer(lineWidth);
    document.forEachItem([&](const TRichItem& item) { writer.visit(item); });
    return writer.finish();
}

} // namespace tess
