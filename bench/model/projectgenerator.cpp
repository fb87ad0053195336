#include "projectgenerator.h"

#include "model/contentstree.h"
#include "model/tproperties.h"

#include <random>
#include <string>
#include <vector>

namespace tess::bench {

namespace {

constexpr const char* kWords[] = {
    "project", "topic",   "window",  "build",   "index",  "keyword", "chapter", "link",
    "picture", "table",   "style",   "compile", "output", "page",    "browser", "contents",
    "the",     "a",       "of",      "and",     "to",     "with",    "for",     "is",
    "select",  "choose",  "editor",  "save",    "open",   "help",    "file",    "text",
};

class TTextMaker {
public:
    explicit TTextMaker(std::uint32_t seed) : m_random(seed) {}

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string words(int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i)
                out += ' ';
            out += kWords[between(0, static_cast<int>(std::size(kWords)) - 1)];
        }
        return out;
    }

    /// A line of a serialised rich text document: a style number and escaped text.
    std::string bodyLine() { return "text " + std::to_string(between(0, 5)) + " \"" + words(between(4, 22)) + "\""; }

    /// An embedded picture: one long base64-like line.
    std::string pictureLine()
    {
        static const char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out = "picture 120 80 ";
        const int length = between(2000, 12000);
        out.reserve(out.size() + static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            out += kAlphabet[between(0, 63)];
        return out;
    }

private:
    std::mt19937 m_random;
};

} // namespace

void generateProject(int topics, std::uint32_t seed, TProperties& properties, TContentsTree& tree)
{
    properties.resetToDefaults({"prev.gif", "next.gif", "Benchmark"}, 2024);
    tree.clear();
    TTextMaker make(seed);

    std::vector<TTreeNode*> chapters;  // open chapters, outermost first
    for (int id = 1; id <= topics; ++id) {
        // Every ten topics or so a new chapter starts at a depth of one to three.
        if (id % 10 == 1) {
            const int depth = make.between(0, std::min<int>(2, static_cast<int>(chapters.size())));
            chapters.resize(static_cast<std::size_t>(depth));
            TTreeNode* parent = chapters.empty() ? nullptr : chapters.back();
            chapters.push_back(tree.append(parent, TTopic::makeChapter("Chapter " + make.words(3))));
        }
        TTopic t = TTopic::makeTopic();
        t.Title = "Topic " + std::to_string(id) + " " + make.words(3);
        t.TopicId = id;
        t.HelpId = 1000 + id;
        t.Created = {1 + id % 28, 1 + id % 12, 2004};
        t.Modified = {1 + id % 28, 1 + (id + 3) % 12, 2010};
        t.Status = static_cast<std::uint8_t>(id % 3);
        t.HasHeader = true;
        t.HeaderRvf = {"rich text 1", "style 1 Heading", "text 1 \"" + t.Title + "\""};
        const int lines = make.between(25, 55);
        t.BodyRvf.reserve(static_cast<std::size_t>(lines) + 4);
        t.BodyRvf.emplace_back("rich text 1");
        for (int i = 0; i < lines; ++i)
            t.BodyRvf.push_back(make.bodyLine());
        if (id % 5 == 0)
            t.BodyRvf.push_back(make.pictureLine());
        for (int i = 0; i < 3; ++i)
            t.Links.push_back(std::to_string(make.between(1, topics)) + ";" + make.words(2));
        for (int i = 0; i < 4; ++i)
            t.Keywords.push_back(make.words(1) + " " + std::to_string(i));
        tree.append(chapters.back(), std::move(t));
    }
}

} // namespace tess::bench
