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

namespace {

quint32 readLong(const QByteArray& data, qsizetype at)
{
    return readWord(data, at) | (quint32(readWord(data, at + 2)) << 16);
}

quint64 readQuad(const QByteArray& data, qsizetype at)
{
    return readLong(data, at) | (quint64(readLong(data, at + 4)) << 32);
}

// chmlib allocates buffers of the sizes a file's headers state without questioning them, so a
// damaged or hostile file could make it allocate gigabytes. Real files use directory blocks of
// 4 KB and compressed blocks of 32 KB; anything beyond these bounds is refused.
constexpr quint32 kMaxDirectoryBlock = 64 * 1024;
constexpr quint64 kMaxCompressedBlock = 1024 * 1024;

/// Checks the file header and the directory header before chmlib sees the file.
bool plausibleHeaders(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray itsf = file.read(0x60);
    if (itsf.size() < 0x58 || !itsf.startsWith("ITSF"))
        return false;
    const quint64 directory = readQuad(itsf, 0x48);
    if (directory > quint64(file.size()) || !file.seek(static_cast<qint64>(directory)))
        return false;
    const QByteArray itsp = file.read(0x54);
    if (itsp.size() < 0x54 || !itsp.startsWith("ITSP"))
        return false;
    const quint32 blockLength = readLong(itsp, 0x10);
    return blockLength >= 0x20 && blockLength <= kMaxDirectoryBlock;
}

} // namespace

std::unique_ptr<TChmFile> TChmFile::open(const QString& path)
{
    if (!QFile::exists(path) || !plausibleHeaders(path))
        return nullptr;
    chmFile* handle = chm_open(QFile::encodeName(path).constData());
    if (!handle)
        return nullptr;
    std::unique_ptr<TChmFile> file(new TChmFile(handle));
    if (!file->plausibleCompression())
        return nullptr;
    file->readSystemData();
    return file;
}

bool TChmFile::plausibleCompression() const
{
    // The reset table of the compressed section (stored uncompressed): its block length is
    // what chmlib allocates for every block it decompresses.
    chmUnitInfo info{};
    if (chm_resolve_object(m_handle,
                           "::DataSpace/Storage/MSCompressed/Transform/"
                           "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable",
                           &info)
        != CHM_RESOLVE_SUCCESS)
        return true;  // no compressed section: nothing is decompressed
    if (info.space != CHM_UNCOMPRESSED || info.length < 0x28 || info.length > 64 * 1024 * 1024)
        return false;
    QByteArray table(0x28, Qt::Uninitialized);
    if (chm_retrieve_object(m_handle, &info, reinterpret_cast<unsigned char*>(table.data()), 0, 0x28) != 0x28)
        return false;
    const quint64 blockLength = readQuad(table, 0x20);
    return blockLength > 0 && blockLength <= kMaxCompressedBlock;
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

} // namespace tess
