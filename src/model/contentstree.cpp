#include "contentstree.h"

#include <algorithm>
#include <stdexcept>

namespace tess {

TTreeNode::~TTreeNode()
{
    // Release deep trees iteratively so a long chain of nested chapters cannot overflow
    // the stack.
    std::vector<std::unique_ptr<TTreeNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<TTreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

TTreeNode* TTreeNode::parent() const
{
    return (m_parent && m_parent->m_parent) ? m_parent : nullptr;
}

int TTreeNode::index() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

int TTreeNode::level() const
{
    int depth = 0;
    for (const TTreeNode* p = parent(); p; p = p->parent())
        ++depth;
    return depth;
}

TTreeNode* TTreeNode::prevSibling() const
{
    const int i = index();
    return i > 0 ? m_parent->child(i - 1) : nullptr;
}

TTreeNode* TTreeNode::nextSibling() const
{
    const int i = index();
    return (i >= 0 && i + 1 < m_parent->childCount()) ? m_parent->child(i + 1) : nullptr;
}

bool TTreeNode::contains(const TTreeNode* other) const
{
    for (const TTreeNode* p = other; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

TContentsTree::TContentsTree() : m_root(new TTreeNode(TTopic::makeChapter({}))) {}

TContentsTree::~TContentsTree() = default;

int TContentsTree::count() const
{
    int n = 0;
    forEach([&n](TTreeNode&) { ++n; });
    return n;
}

TTreeNode* TContentsTree::insert(TTreeNode* parent, int index, TTopic topic)
{
    TTreeNode* owner = parent ? parent : m_root.get();
    auto& children = owner->m_children;
    if (index < 0 || index > static_cast<int>(children.size()))
        index = static_cast<int>(children.size());
    std::unique_ptr<TTreeNode> node(new TTreeNode(std::move(topic)));
    node->m_parent = owner;
    TTreeNode* raw = node.get();
    children.insert(children.begin() + index, std::move(node));
    return raw;
}

void TContentsTree::remove(TTreeNode* node)
{
    if (!node || !node->m_parent)
        return;
    auto& siblings = node->m_parent->m_children;
    siblings.erase(siblings.begin() + node->index());
}

void TContentsTree::move(TTreeNode* node, TTreeNode* newParent, int index)
{
    if (!node || !node->m_parent)
        return;
    if (newParent && node->contains(newParent))
        throw std::logic_error("INTERNAL ERROR: an entry cannot move below itself");
    auto& siblings = node->m_parent->m_children;
    auto it = siblings.begin() + node->index();
    std::unique_ptr<TTreeNode> owned = std::move(*it);
    siblings.erase(it);
    TTreeNode* owner = newParent ? newParent : m_root.get();
    auto& target = owner->m_children;
    if (index < 0 || index > static_cast<int>(target.size()))
        index = static_cast<int>(target.size());
    owned->m_parent = owner;
    target.insert(target.begin() + index, std::move(owned));
}

void TContentsTree::clear()
{
    m_root = std::unique_ptr<TTreeNode>(new TTreeNode(TTopic::makeChapter({})));
}

void TContentsTree::forEach(const std::function<void(TTreeNode&)>& fn) const
{
    // Explicit stack: pre-order without recursion.
    std::vector<TTreeNode*> stack;
    for (auto it = m_root->m_children.rbegin(); it != m_root->m_children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        TTreeNode* node = stack.back();
        stack.pop_back();
        fn(*node);
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            stack.push_back(it->get());
    }
}

std::vector<TTreeNode*> TContentsTree::flat() const
{
    std::vector<TTreeNode*> nodes;
    forEach([&nodes](TTreeNode& n) { nodes.push_back(&n); });
    return nodes;
}

int TContentsTree::flatIndex(const TTreeNode* node) const
{
    int i = 0, found = -1;
    forEach([&](TTreeNode& n) {
        if (&n == node)
            found = i;
        ++i;
    });
    return found;
}

std::int32_t TContentsTree::nextTopicNumber() const
{
    std::int32_t highest = 0;
    forEach([&](TTreeNode& n) {
        if (n.topic().isTopic())
            highest = std::max(highest, n.topic().TopicId);
    });
    return highest + 1;
}

std::int32_t TContentsTree::proposedHelpNumber() const
{
    std::int32_t highest = 0;
    forEach([&](TTreeNode& n) {
        if (n.topic().isTopic())
            highest = std::max(highest, n.topic().HelpId);
    });
    return highest + 1;
}

TTreeNode* TContentsTree::findTopic(std::int32_t topicId) const
{
    for (TTreeNode* n : flat())
        if (n->topic().isTopic() && n->topic().TopicId == topicId)
            return n;
    return nullptr;
}

} // namespace tess
