#include "chmfile.h"

#include <QFile>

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

std::vector<QString> TChmFile::fileNames() const
{
    std::vector<QString> names;
    auto collect = [](chmFile*, chmUnitInfo* info, void* context) -> int {
        const QString name = QString::fromUtf8(info->path);
        // Folders end with "/"; "/#..." and "/$..." are the file's own structures.
        if (!name.endsWith(u'/') && !name.startsWith(QLatin1String("/#"))
            && !name.startsWith(QLatin1String("/$")) && name.startsWith(u'/'))
            static_cast<std::vector<QString>*>(context)->push_back(name);
        return CHM_ENUMERATOR_CONTINUE;
    };
    chm_enumerate(m_handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &names);
    return names;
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
            case 1: m_indexFile = recordString(data, at, length); break;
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
    if (!m_indexFile.isEmpty())
        m_indexFile = objectPath(m_indexFile);
    if (m_indexFile.isEmpty() || !contains(m_indexFile)) {
        m_indexFile.clear();
        for (const QString& name : fileNames()) {
            if (name.endsWith(QLatin1String(".hhk"), Qt::CaseInsensitive)) {
                m_indexFile = name;
                break;
            }
        }
    }
}

} // namespace tess
