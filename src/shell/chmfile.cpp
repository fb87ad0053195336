#include "chmfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <chm_lib.h>

namespace tess {

namespace {

// Objects larger than this are not read into memory.
constexpr qint64 kMaxObjectSize = 64 * 1024 * 1024;

quint16 readWord(const QByteArray& data, qsizetype at)
{
    return static_cast<quint16>(static_cast<unsigned char>(data[at])
                                | (static_cast<unsigned char>(data[at + 1]) << 8));
}

/// A zero-terminated string inside a system record.
QString recordString(const QByteArray& data, qsizetype at, qsizetype length)
{
    QByteArray bytes = data.mid(at, length);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

QString decodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    return QTextDocumentFragment::fromHtml(text.toHtmlEscaped().replace(QStringLiteral("&amp;"), QStringLiteral("&")))
        .toPlainText();
}

} // namespace

QString TChmFile::objectPath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return u'/' + p;
}

std::unique_ptr<TChmFile> TChmFile::open(const QString& path)
{
    if (!QFile::exists(path))
        return nullptr;
    chmFile* handle = chm_open(QFile::encodeName(path).constData());
    if (!handle)
        return nullptr;
    std::unique_ptr<TChmFile> file(new TChmFile(handle));
    file->readSystemData();
    return file;
}

TChmFile::TChmFile(chmFile* handle) : m_handle(handle) {}

TChmFile::~TChmFile()
{
    chm_close(m_handle);
}

bool TChmFile::contains(const QString& path) const
{
    chmUnitInfo info{};
    return chm_resolve_object(m_handle, objectPath(path).toUtf8().constData(), &info)
           == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> TChmFile::read(const QString& path) const
{
    chmUnitInfo info{};
    if (chm_resolve_object(m_handle, objectPath(path).toUtf8().constData(), &info)
        != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (info.length > static_cast<LONGUINT64>(kMaxObjectSize))
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(m_handle, &info,
                                              reinterpret_cast<unsigned char*>(data.data()), 0,
                                              static_cast<LONGINT64>(info.length));
    if (got <= 0)
        return std::nullopt;
    data.truncate(static_cast<qsizetype>(got));
    return data;
}

void TChmFile::readSystemData()
{
    // "#SYSTEM": a 4-byte version, then records of (code: u16, length: u16, data).
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (system) {
        const QByteArray& data = *system;
        qsizetype at = 4;
        while (at + 4 <= data.size()) {
            const quint16 code = readWord(data, at);
            const quint16 length = readWord(data, at + 2);
            at += 4;
            if (at + length > data.size())
                break;
            switch (code) {
            case 0: m_contentsFile = recordString(data, at, length); break;
            case 2: m_defaultTopic = recordString(data, at, length); break;
            case 3: m_title = recordString(data, at, length); break;
            default: break;
            }
            at += length;
        }
    }
    if (!m_defaultTopic.isEmpty())
        m_defaultTopic = objectPath(m_defaultTopic);
    if (!m_contentsFile.isEmpty())
        m_contentsFile = objectPath(m_contentsFile);
}

std::vector<TSitemapEntry> parseSitemap(const QString& html)
{
    static const QRegularExpression tagRe(QStringLiteral("<\\s*(/?)\\s*([A-Za-z]+)([^>]*)>"));
    static const QRegularExpression attrRe(
        QStringLiteral("([A-Za-z]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));

    std::vector<TSitemapEntry> root;
    // The list that new entries go to, as a path of child indexes from the root, so that
    // growing vectors never leave a dangling pointer behind.
    std::vector<std::size_t> path;
    std::vector<bool> listOpensChildren;  // per open <ul>: did it step into children?
    bool inObject = false;
    TSitemapEntry current;

    auto currentList = [&]() -> std::vector<TSitemapEntry>& {
        std::vector<TSitemapEntry>* list = &root;
        for (std::size_t index : path)
            list = &(*list)[index].Children;
        return *list;
    };

    auto it = tagRe.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString tag = m.captured(2).toLower();
        if (tag == QLatin1String("ul")) {
            if (closing) {
                if (!listOpensChildren.empty()) {
                    if (listOpensChildren.back() && !path.empty())
                        path.pop_back();
                    listOpensChildren.pop_back();
                }
            } else {
                // The outermost list holds the top-level entries; a list opened after an
                // entry holds that entry's children.
                const bool children = !listOpensChildren.empty() && !currentList().empty();
                if (children)
                    path.push_back(currentList().size() - 1);
                listOpensChildren.push_back(children);
            }
        } else if (tag == QLatin1String("object")) {
            if (!closing) {
                inObject = true;
                current = {};
            } else if (inObject) {
                inObject = false;
                if (!current.Name.isEmpty() || !current.Local.isEmpty())
                    currentList().push_back(std::move(current));
            }
        } else if (tag == QLatin1String("param") && inObject && !closing) {
            QString name, value;
            auto attrs = attrRe.globalMatch(m.captured(3));
            while (attrs.hasNext()) {
                const QRegularExpressionMatch a = attrs.next();
                const QString key = a.captured(1).toLower();
                QString v = a.captured(2) + a.captured(3) + a.captured(4);
                if (key == QLatin1String("name"))
                    name = v.toLower();
                else if (key == QLatin1String("value"))
                    value = decodeEntities(v);
            }
            if (name == QLatin1String("name"))
                current.Name = value;
            else if (name == QLatin1String("local")) {
                value.replace(u'\\', u'/');
                while (value.startsWith(u'/'))
                    value.remove(0, 1);
                current.Local = value;
            }
        }
    }
    return root;
}

} // namespace tess
