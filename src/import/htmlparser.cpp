#include "htmlparser.h"

#include "htmlentities.h"

namespace tess {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Character references are short; an ampersand further than this from its semicolon is text.
constexpr qsizetype kMaxReferenceLength = 32;

} // namespace

THtmlParser::THtmlParser(QString text) : m_text(std::move(text)) {}

std::optional<QString> THtmlParser::attribute(QStringView name) const
{
    for (const THtmlAttribute& a : m_attributes)
        if (QStringView(a.Name).compare(name, Qt::CaseInsensitive) == 0)
            return a.Value;
    return std::nullopt;
}

bool THtmlParser::nextToken()
{
    m_token.clear();
    m_tagName.clear();
    m_attributes.clear();
    if (atEnd()) {
        m_kind = TTokenKind::None;
        return false;
    }
    const QStringView rest = QStringView(m_text).mid(m_at);
    if (rest.startsWith(QLatin1String("<!--")))
        readComment();
    else if (rest.size() > 1 && rest[0] == u'<'
             && (rest[1].isLetter() || rest[1] == u'/' || rest[1] == u'!' || rest[1] == u'?'))
        readTag();
    else
        readText();
    return true;
}

void THtmlParser::readComment()
{
    m_kind = TTokenKind::Comment;
    const qsizetype end = m_text.indexOf(QLatin1String("-->"), m_at + 4);
    const qsizetype stop = end < 0 ? m_text.size() : end + 3;
    m_token = m_text.mid(m_at, stop - m_at);
    m_line += static_cast<int>(m_token.count(u'\n'));
    m_at = stop;
}

void THtmlParser::readTag()
{
    m_kind = TTokenKind::Tag;
    qsizetype at = m_at + 1;
    const qsizetype nameStart = at;
    if (at < m_text.size() && m_text[at] == u'/')
        ++at;
    while (at < m_text.size() && !isBlank(m_text[at]) && m_text[at] != u'/' && m_text[at] != u'>')
        ++at;
    m_token = m_text.mid(nameStart, at - nameStart);
    m_tagName = m_token.toLower();
    m_at = at;
    readAttributes();
}

void THtmlParser::skipBlanks()
{
    while (m_at < m_text.size() && isBlank(m_text[m_at])) {
        if (m_text[m_at] == u'\n')
            ++m_line;
        ++m_at;
    }
}

void THtmlParser::readAttributes()
{
    while (true) {
        skipBlanks();
        if (m_at >= m_text.size())
            return;
        const QChar c = m_text[m_at];
        if (c == u'>') {
            ++m_at;
            return;
        }
        if (c == u'/') {  // "<br/>", "<img ... />"
            ++m_at;
            continue;
        }
        const qsizetype nameStart = m_at;
        while (m_at < m_text.size() && !isBlank(m_text[m_at]) && m_text[m_at] != u'='
               && m_text[m_at] != u'>')
            ++m_at;
        THtmlAttribute attribute;
        attribute.Name = m_text.mid(nameStart, m_at - nameStart);
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == u'=') {
            ++m_at;
            skipBlanks();
            attribute.HasValue = true;
            if (m_at < m_text.size() && (m_text[m_at] == u'"' || m_text[m_at] == u'\'')) {
                const QChar quote = m_text[m_at];
                const qsizetype close = m_text.indexOf(quote, m_at + 1);
                const qsizetype stop = close < 0 ? m_text.size() : close;
                const QStringView raw = QStringView(m_text).mid(m_at + 1, stop - m_at - 1);
                m_line += static_cast<int>(raw.count(u'\n'));
                attribute.Value = decodeEntities(raw);
                m_at = close < 0 ? stop : stop + 1;
            } else {
                const qsizetype valueStart = m_at;
                while (m_at < m_text.size() && !isBlank(m_text[m_at]) && m_text[m_at] != u'>')
                    ++m_at;
                attribute.Value = decodeEntities(QStringView(m_text).mid(valueStart, m_at - valueStart));
            }
        }
        if (!attribute.Name.isEmpty())
            m_attributes.push_back(std::move(attribute));
    }
}

void THtmlParser::readText()
{
    m_kind = TTokenKind::Text;
    // Up to the next tag or comment, or up to and including the next line feed.
    qsizetype stop = m_at + 1;
    while (stop < m_text.size()) {
        const QChar c = m_text[stop];
        if (c == u'\n') {
            ++stop;
            break;
        }
        if (c == u'<' && stop + 1 < m_text.size()) {
            const QChar n = m_text[stop + 1];
            if (n.isLetter() || n == u'/' || n == u'!' || n == u'?')
                break;
        }
        ++stop;
    }
    const QStringView raw = QStringView(m_text).mid(m_at, stop - m_at);
    if (raw.endsWith(u'\n'))
        ++m_line;
    m_at = stop;
    m_token = decodeText(raw);
}

QString THtmlParser::decodeText(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    bool lastBlank = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        if (CollapseBlanks && isBlank(c)) {
            if (!lastBlank)
                out += u' ';
            lastBlank = true;
            continue;
        }
        if (!CollapseBlanks && c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') {
            out += u'\r';
            ++i;
            lastBlank = false;
            continue;
        }
        if (c == u'&') {
            qsizetype end = i + 1;
            while (end < raw.size() && end - i <= kMaxReferenceLength
                   && (raw[end].isLetterOrNumber() || raw[end] == u'#'))
                ++end;
            const std::optional<char32_t> code = entityCharacter(raw.mid(i + 1, end - i - 1));
            if (code) {
                out += QString::fromUcs4(&*code, 1);
                i = end < raw.size() && raw[end] == u';' ? end : end - 1;
                lastBlank = false;
                continue;
            }
        }
        out += c;
        lastBlank = false;
    }
    if (CollapseBlanks && SkipLeadingBlank && out.startsWith(u' '))
        out.remove(0, 1);
    // The flag follows the text as read: a blank at its end swallows the next one's.
    if (!out.isEmpty())
        SkipLeadingBlank = out.endsWith(u' ');
    return out;
}

void THtmlParser::skipToEndTag(QStringView name)
{
    const QString close = QStringLiteral("</") + name.toString();
    qsizetype at = m_at;
    while (true) {
        const qsizetype found = m_text.indexOf(close, at, Qt::CaseInsensitive);
        if (found < 0) {
            m_line += static_cast<int>(QStringView(m_text).mid(m_at).count(u'\n'));
            m_at = m_text.size();
            return;
        }
        const qsizetype after = found + close.size();
        if (after >= m_text.size() || m_text[after] == u'>' || isBlank(m_text[after])) {
            m_line += static_cast<int>(QStringView(m_text).mid(m_at, found - m_at).count(u'\n'));
            m_at = found;
            nextToken();  // the end tag itself
            return;
        }
        at = after;
    }
}

} // namespace tess
