#include "linkentries.h"

#include "model/contentstree.h"

TLinkEntry parseLinkEntry(const QString& line)
{
    const QString trimmed = line.trimmed();
    TLinkEntry e;
    const qsizetype semi = trimmed.indexOf(u';');
    e.Target = semi < 0 ? trimmed : trimmed.left(semi);
    e.Text = semi < 0 ? QString() : trimmed.mid(semi + 1).trimmed();
    if (trimmed.startsWith(u'-'))
        e.Kind = TLinkKind::WinHelp;
    else if (trimmed.startsWith(u'+'))
        e.Kind = TLinkKind::HtmlHelp;
    qsizetype i = 0;
    qint64 value = 0;
    while (i < trimmed.size() && trimmed.at(i).isDigit() && trimmed.at(i).unicode() < 128) {
        value = value * 10 + (trimmed.at(i).unicode() - u'0');
        if (value > 0x7fffffff)
            value = 0x7fffffff;
        ++i;
    }
    e.TopicId = static_cast<int>(value);
    return e;
}

int findLinkEntry(const QStringList& links, const QString& text)
{
    for (int i = 0; i < links.size(); ++i) {
        if (parseLinkEntry(links.at(i)).Text.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString makeLinkEntry(const QString& externalTarget, int topicId, const QString& text)
{
    if (externalTarget.contains(u'@'))
        return QStringLiteral("-") + externalTarget + u';' + text;
    if (externalTarget.contains(QLatin1String("::/")))
        return QStringLiteral("+") + externalTarget + u';' + text;
    return QString::number(topicId) + u';' + text;
}

void storeLinkEntry(QStringList& links, const QString& entry)
{
    const int found = findLinkEntry(links, parseLinkEntry(entry).Text);
    if (found >= 0)
        links[found] = entry;
    else
        links.append(entry);
}

const tess::TTopic* findTopicById(const tess::TContentsTree& tree, int topicId)
{
    if (topicId <= 0)
        return nullptr;
    for (const tess::TTreeNode* node : tree.flat()) {
        if (node->topic().isTopic() && node->topic().TopicId == topicId)
            return &node->topic();
    }
    return nullptr;
}

QString windowPanelText(int window)
{
    static const char* const kNames[] = {" Main", " Win2", " Win3", " Win4", " Popup"};
    return QString::fromLatin1(kNames[window >= 0 && window <= 4 ? window : 0]);
}

QString windowName(int window)
{
    static const char* const kNames[] = {"main", "win2", "win3", "win4", "popup"};
    return QString::fromLatin1(kNames[window >= 0 && window <= 4 ? window : 0]);
}

std::array<QString, 3> linkInformation(const QString& tag, const QString& text, const QStringList& links,
                                       const tess::TContentsTree& tree)
{
    if (tag.isEmpty())
        return {};
    if (tag != QLatin1String("link"))
        return {QString(), QStringLiteral(" Jump"), QStringLiteral(" ") + tag};
    const int found = findLinkEntry(links, text);
    if (found < 0)
        return {};
    const TLinkEntry e = parseLinkEntry(links.at(found));
    switch (e.Kind) {
    case TLinkKind::WinHelp:
        return {QStringLiteral(" Main"), QStringLiteral(" External"), QStringLiteral(" IDH_") + e.Target.mid(1)};
    case TLinkKind::HtmlHelp:
        return {QStringLiteral(" Default"), QStringLiteral(" External"), QStringLiteral(" ") + e.Target.mid(1)};
    case TLinkKind::Topic:
        break;
    }
    const tess::TTopic* target = findTopicById(tree, e.TopicId);
    if (!target)
        return {};
    return {windowPanelText(target->Window), QStringLiteral(" IDH_") + QString::number(target->HelpId),
            QStringLiteral(" ") + QString::fromStdString(target->Title)};
}

bool linksToPopup(const QString& text, const QStringList& links, const tess::TContentsTree& tree)
{
    const int found = findLinkEntry(links, text);
    if (found < 0)
        return false;
    const TLinkEntry e = parseLinkEntry(links.at(found));
    if (e.Kind != TLinkKind::Topic)
        return false;
    const tess::TTopic* target = findTopicById(tree, e.TopicId);
    return target && target->Window == tess::twPopup;
}
