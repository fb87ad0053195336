#include "htmlencoding.h"

#include "model/textencoding.h"
#include "platform/codepage.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <string_view>

namespace tess {

namespace {

// The meta tag naming a charset stands in the page's head; look no further than this.
constexpr qsizetype kHeadScan = 4096;

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

QString fromCodePage(QByteArrayView bytes, int codePage)
{
    if (!codePageSupported(codePage))
        return QString::fromStdString(cp1252ToUtf8(view(bytes)));
    const std::u16string text = codePageToUtf16(view(bytes), codePage);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

/// The Windows code page for a charset name; 0 when the name is not one we know.
int codePageOf(const QString& charset)
{
    static const QRegularExpression windowsRe(QStringLiteral("^(?:windows|cp|x-cp)-?(\\d{3,5})$"));
    const QRegularExpressionMatch m = windowsRe.match(charset);
    if (m.hasMatch())
        return m.captured(1).toInt();
    struct TName {
        const char* Name;
        int CodePage;
    };
    static constexpr TName kNames[] = {
        {"iso-8859-1", 1252}, {"latin1", 1252}, {"us-ascii", 1252}, {"ascii", 1252},
        {"shift_jis", 932}, {"x-sjis", 932}, {"gb2312", 936}, {"gbk", 936}, {"big5", 950},
        {"euc-kr", 949}, {"ks_c_5601-1987", 949}};
    for (const TName& n : kNames)
        if (charset == QLatin1String(n.Name))
            return n.CodePage;
    return 0;
}

} // namespace

QString declaredCharset(QByteArrayView bytes)
{
    static const QRegularExpression charsetRe(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.first(std::min(bytes.size(), kHeadScan)));
    const QRegularExpressionMatch m = charsetRe.match(head);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString decodeHtmlBytes(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder.decode(bytes);
    }
    const QString charset = declaredCharset(bytes);
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    if (!charset.isEmpty()) {
        if (const int codePage = codePageOf(charset))
            return codePage == 1252 ? QString::fromStdString(cp1252ToUtf8(view(bytes)))
                                    : fromCodePage(bytes, codePage);
    }
    if (isValidUtf8(view(bytes)))
        return QString::fromUtf8(bytes);
    return QString::fromStdString(cp1252ToUtf8(view(bytes)));
}

} // namespace tess
