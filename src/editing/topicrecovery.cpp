#include "topicrecovery.h"

#include "model/atomicfile.h"
#include "model/contentstree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kMagic = "Tessarin topic recovery 1";

QString projectKey(const QString& project)
{
    const QString absolute = QFileInfo(project).absoluteFilePath();
    return QString::fromLatin1(QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void appendList(std::string& out, const char* name, const tess::TStringList& lines)
{
    out += name;
    out += ' ';
    out += std::to_string(lines.size());
    out += '\n';
    for (const std::string& line : lines) {
        // Lines never hold line breaks (documents, keywords and links are single lines).
        std::string clean = line;
        for (char& ch : clean)
            if (ch == '\n' || ch == '\r')
                ch = ' ';
        out += clean;
        out += '\n';
    }
}

} // namespace

QString recoveryFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tessarin/recovery");
}

QString recoveryFile(const QString& project, std::int32_t topicId)
{
    return recoveryFolder() + u'/' + projectKey(project) + u'-' + QString::number(topicId) + QStringLiteral(".tpr");
}

bool writeRecovery(const TTopicRecovery& record, QString* error)
{
    if (!QDir().mkpath(recoveryFolder())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1.").arg(recoveryFolder());
        return false;
    }
    QFile::setPermissions(recoveryFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::string out = kMagic;
    out += '\n';
    out += "project " + QFileInfo(record.Project).absoluteFilePath().toStdString() + '\n';
    out += "topic " + std::to_string(record.TopicId) + '\n';
    out += "title " + record.Title + '\n';
    out += std::string("rtl ") + (record.RightToLeft ? "Y" : "N") + '\n';
    appendList(out, "header", record.HeaderRvf);
    appendList(out, "body", record.BodyRvf);
    appendList(out, "keywords", record.Keywords);
    appendList(out, "links", record.Links);
    out += "end\n";
    const tess::TAtomicWriteResult result
        = tess::writeFileAtomically(recoveryFile(record.Project, record.TopicId).toStdString(), out);
    if (!result && error)
        *error = QString::fromStdString(result.message);
    return result.ok;
}

void removeRecovery(const QString& project, std::int32_t topicId)
{
    QFile::remove(recoveryFile(project, topicId));
}

std::optional<TTopicRecovery> readRecovery(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 512 * 1024 * 1024)
        return std::nullopt;
    const QList<QByteArray> lines = f.readAll().split('\n');
    qsizetype i = 0;
    auto next = [&]() -> std::optional<std::string> {
        if (i >= lines.size())
            return std::nullopt;
        return lines.at(i++).toStdString();
    };
    auto field = [&](const std::string& name) -> std::optional<std::string> {
        const auto line = next();
        if (!line || line->rfind(name + ' ', 0) != 0)
            return std::nullopt;
        return line->substr(name.size() + 1);
    };
    auto list = [&](const std::string& name, tess::TStringList& into) {
        const auto count = field(name);
        if (!count)
            return false;
        char* end = nullptr;
        const unsigned long n = std::strtoul(count->c_str(), &end, 10);
        if (end == count->c_str() || *end || n > static_cast<unsigned long>(lines.size()))
            return false;
        for (unsigned long k = 0; k < n; ++k) {
            const auto line = next();
            if (!line)
                return false;
            into.push_back(*line);
        }
        return true;
    };
    TTopicRecovery r;
    r.File = file;
    const auto magic = next();
    const auto project = field("project");
    const auto topic = field("topic");
    const auto title = field("title");
    const auto rtl = field("rtl");
    if (!magic || *magic != kMagic || !project || !topic || !title || !rtl)
        return std::nullopt;
    r.Project = QString::fromStdString(*project);
    bool ok = false;
    r.TopicId = QString::fromStdString(*topic).toInt(&ok);
    if (!ok)
        return std::nullopt;
    r.Title = *title;
    r.RightToLeft = *rtl == "Y";
    if (!list("header", r.HeaderRvf) || !list("body", r.BodyRvf) || !list("keywords", r.Keywords)
        || !list("links", r.Links) || next() != std::optional<std::string>("end"))
        return std::nullopt;
    return r;
}

std::vector<TTopicRecovery> recoveriesOf(const QString& project)
{
    std::vector<TTopicRecovery> found;
    const QDir dir(recoveryFolder());
    const QString absolute = QFileInfo(project).absoluteFilePath();
    for (const QString& name : dir.entryList({projectKey(project) + QStringLiteral("-*.tpr")}, QDir::Files)) {
        if (auto r = readRecovery(dir.filePath(name)); r && r->Project == absolute)
            found.push_back(std::move(*r));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.TopicId < b.TopicId; });
    return found;
}

bool restoreRecovery(const TTopicRecovery& record, tess::TContentsTree& tree)
{
    tess::TTreeNode* node = tree.findTopic(record.TopicId);
    if (!node || !node->topic().isTopic())
        return false;
    tess::TTopic& t = node->topic();
    t.HeaderRvf = record.HeaderRvf;
    t.BodyRvf = record.BodyRvf;
    t.Keywords = record.Keywords;
    t.Links = record.Links;
    t.RightToLeft = record.RightToLeft;
    t.Modified = tess::TDate::today();
    return true;
}
