#include "charsettable.h"

#include <algorithm>

namespace tess {

namespace {

QStringList buildCharsetLines()
{
    QStringList lines = {
        QStringLiteral("ANSI_CHARSET,0"),        QStringLiteral("DEFAULT_CHARSET,1"),
        QStringLiteral("SYMBOL_CHARSET,2"),      QStringLiteral("MAC_CHARSET,77"),
        QStringLiteral("SHIFTJIS_ CHARSET,128"), QStringLiteral("HANGEUL_CHARSET,129"),
        QStringLiteral("JOHAB_CHARSET,130"),     QStringLiteral("GB2321_CHARSET,134"),
        QStringLiteral("CHINESEBIG5_CHARSET,136"), QStringLiteral("GREEK_CHARSET,161"),
        QStringLiteral("TURKISH_CHARSET,162"),   QStringLiteral("VIETNAMESE_CHARSET,163"),
        QStringLiteral("HEBREW_CHARSET,177"),    QStringLiteral("ARABIC_CHARSET,178"),
        QStringLiteral("BALTIC_CHARSET,186"),    QStringLiteral("RUSSIAN_CHARSET,204"),
        QStringLiteral("THAI_CHARSET,222"),      QStringLiteral("EASTEUROPE_CHARSET,238"),
        QStringLiteral("OEM_CHARSET,255"),
    };
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

QString nameOf(const QString& line)
{
    return line.section(',', 0, 0);
}

QString numberOf(const QString& line)
{
    return line.mid(line.indexOf(',') + 1);
}

} // namespace

const QStringList& charsetLines()
{
    static const QStringList lines = buildCharsetLines();
    return lines;
}

QStringList charsetNames()
{
    QStringList names;
    for (const QString& line : charsetLines())
        names.append(nameOf(line));
    return names;
}

QString charsetNumberForName(const QString& name)
{
    for (const QString& line : charsetLines())
        if (nameOf(line) == name)
            return numberOf(line);
    return {};
}

QString charsetNameForNumber(const QString& number)
{
    for (const QString& line : charsetLines())
        if (numberOf(line).left(4) == number)
            return nameOf(line);
    return {};
}

} // namespace tess

namespace tess {

QString charsetDisplayName(const QString& name)
{
    static const struct {
        const char* Name;
        const char* Shown;
    } kShown[] = {
        {"ANSI_CHARSET", "Western (ANSI)"},
        {"DEFAULT_CHARSET", "Default"},
        {"SYMBOL_CHARSET", "Symbol"},
        {"MAC_CHARSET", "Macintosh"},
        {"SHIFTJIS_ CHARSET", "Japanese (Shift-JIS)"},
        {"HANGEUL_CHARSET", "Korean (Hangul)"},
        {"JOHAB_CHARSET", "Korean (Johab)"},
        {"GB2321_CHARSET", "Chinese Simplified (GB2312)"},
        {"CHINESEBIG5_CHARSET", "Chinese Traditional (Big5)"},
        {"GREEK_CHARSET", "Greek"},
        {"TURKISH_CHARSET", "Turkish"},
        {"VIETNAMESE_CHARSET", "Vietnamese"},
        {"HEBREW_CHARSET", "Hebrew"},
        {"ARABIC_CHARSET", "Arabic"},
        {"BALTIC_CHARSET", "Baltic"},
        {"RUSSIAN_CHARSET", "Cyrillic"},
        {"THAI_CHARSET", "Thai"},
        {"EASTEUROPE_CHARSET", "Central European"},
        {"OEM_CHARSET", "OEM (DOS)"},
    };
    for (const auto& entry : kShown) {
        if (name == QLatin1String(entry.Name))
            return QString::fromLatin1(entry.Shown);
    }
    return name;
}

} // namespace tess
