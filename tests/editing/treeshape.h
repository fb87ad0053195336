#pragma once
// Builds small contents trees from a compact text and prints them back the same way:
// "A(a1,a2(x)),t" - names starting with an upper-case letter are chapters, the others
// topics; a leading "~" makes any name a topic ("~Welcome").

#include "model/contentstree.h"

#include <QString>
#include <QStringList>

inline QString treeShape(const tess::TContentsTree& tree);

namespace treeshape_detail {

inline QString nodeShape(const tess::TTreeNode& node)
{
    QString s = QString::fromStdString(node.text());
    if (node.hasChildren()) {
        QStringList parts;
        for (int i = 0; i < node.childCount(); ++i)
            parts << nodeShape(*node.child(i));
        s += QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

/// Parses "name(children),name" at `pos`, adding entries under `parent`.
inline void parseList(tess::TContentsTree& tree, tess::TTreeNode* parent, const QString& text, int& pos,
                      int& nextId)
{
    while (pos < text.size()) {
        QString name;
        while (pos < text.size() && !QStringLiteral("(),").contains(text.at(pos)))
            name += text.at(pos++);
        tess::TTopic entry;
        const bool forcedTopic = name.startsWith(QLatin1Char('~'));
        if (forcedTopic)
            name.remove(0, 1);
        if (!forcedTopic && name.at(0).isUpper()) {
            entry = tess::TTopic::makeChapter(name.toStdString());
        } else {
            entry = tess::TTopic::makeTopic();
            entry.Title = name.toStdString();
            entry.TopicId = nextId++;
        }
        tess::TTreeNode* node = tree.append(parent, entry);
        if (pos < text.size() && text.at(pos) == QLatin1Char('(')) {
            ++pos;
            parseList(tree, node, text, pos, nextId);
            ++pos;  // ')'
        }
        if (pos < text.size() && text.at(pos) == QLatin1Char(','))
            ++pos;
        else
            return;
    }
}

} // namespace treeshape_detail

/// Fills an empty tree; topics get TopicId 1, 2, ... in the order written.
inline void buildTree(tess::TContentsTree& tree, const QString& shape)
{
    int pos = 0;
    int nextId = 1;
    while (pos < shape.size()) {
        treeshape_detail::parseList(tree, nullptr, shape, pos, nextId);
        if (pos < shape.size())
            ++pos;
    }
}

inline QString treeShape(const tess::TContentsTree& tree)
{
    QStringList parts;
    for (int i = 0; i < tree.topLevelCount(); ++i)
        parts << treeshape_detail::nodeShape(*tree.topLevel(i));
    return parts.join(QLatin1Char(','));
}

/// The first entry with that title.
inline tess::TTreeNode* findEntry(const tess::TContentsTree& tree, const QString& title)
{
    for (tess::TTreeNode* n : tree.flat())
        if (QString::fromStdString(n->text()) == title)
            return n;
    return nullptr;
}
