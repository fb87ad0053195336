#include "projectfile.h"

#include "atomicfile.h"
#include "contentstree.h"
#include "textencoding.h"
#include "tproperties.h"
#include "values.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading

/// Why a load stopped; turned into a TLoadResult at the top.
struct TLoadStop {
    TLoadResult::Status status;
    std::string message;
    int line;
};

/// Hands out the lines of the text one by one. Lines end at CR LF, a lone CR or a lone LF; the
/// terminator of the last line is optional and does not start another line.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    /// 1-based number of the line that next() returns.
    int lineNumber() const { return m_line + 1; }
    /// Bytes not yet read: an upper bound for the number of lines left, less one.
    std::size_t bytesLeft() const { return m_text.size() - m_pos; }

    /// The next line; a file that ends here has been cut short.
    std::string_view next()
    {
        if (atEnd())
            throw TLoadStop{TLoadResult::ValueError,
                            "Unexpected end of file: line " + std::to_string(lineNumber()) +
                                " is missing",
                            lineNumber()};
        return take();
    }

    /// The next line without consuming it (the caller checked atEnd()).
    std::string_view peek() const
    {
        TLineReader copy = *this;
        return copy.take();
    }

private:
    std::string_view take()
    {
        const char* begin = m_text.data() + m_pos;
        const std::size_t left = m_text.size() - m_pos;
        const void* lf = std::memchr(begin, '\n', left);
        const std::size_t lfAt = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : left;
        const void* cr = std::memchr(begin, '\r', lfAt);
        std::size_t length, skip;
        if (cr) {
            length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
            skip = (length + 1 < left && begin[length + 1] == '\n') ? 2 : 1;
        } else {
            length = lfAt;
            skip = lf ? 1 : 0;
        }
        m_pos += length + skip;
        ++m_line;
        return {begin, length};
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 0;
};

class TProjectReader {
public:
    TProjectReader(std::string_view text, TProperties& properties, TContentsTree& tree)
        : m_lines(text), m_p(properties), m_tree(tree)
    {
    }

    void read()
    {
        keyword("VERSION 2", "Error: Lite version projects is not supported.");
        keyword("BEGIN PROPERTIES", "Error: No BEGIN PROPERTIES defined.");
        keyword("GENERAL", "Error in section GENERAL");
        readGeneral();
        keyword("WINHELP", "Error in section WINHELP");
        readWinHelp();
        keyword("COMPILED HTML", "Error in section COMPILED HTML");
        readCompiledHtml();
        keyword("BROWSER HTML", "Error in section BROWSER HTML");
        readBrowserHtml();
        keyword("PDF", "Error in section PDF");
        readPdf();
        keyword("END PROPERTIES", "Error in END PROPERTIES");
        keyword("BEGIN TOPICS", "Error in BEGIN TOPICS");
        readEntries();
    }

private:
    void keyword(const char* expected, const char* message)
    {
        const int line = m_lines.lineNumber();
        if (!sameText(m_lines.next(), expected))
            throw TLoadStop{TLoadResult::KeywordError, message, line};
    }

    std::string text() { return std::string(m_lines.next()); }
    bool boolean() { return textToBool(m_lines.next()); }
    std::int32_t lenient() { return readLenientInt(m_lines.next()); }
    double real() { return readReal(m_lines.next()); }

    /// Runs a strict conversion; its error becomes a value error at the line it came from.
    template <typename Convert>
    auto strict(Convert convert)
    {
        const int line = m_lines.lineNumber();
        std::string_view value = m_lines.next();
        try {
            return convert(value);
        } catch (const TConvertError& e) {
            throw TLoadStop{TLoadResult::ValueError, e.what(), line};
        }
    }
    std::int32_t strictInt() { return strict(readStrictInt); }
    TColor color() { return strict(textToColor); }
    TDate date() { return strict(textToDate); }

    void list(TStringList& target)
    {
        target.clear();
        const std::int32_t count = lenient();
        if (count < 1)
            return;
        const std::size_t bound = std::min<std::size_t>(m_lines.bytesLeft() + 1, 1u << 16);
        target.reserve(std::min(static_cast<std::size_t>(count), bound));
        for (std::int32_t i = 0; i < count; ++i)
            target.emplace_back(m_lines.next());
    }

    void readGeneral()
    {
        m_p.genTitle = text();
        m_p.genCopyright = text();
        m_p.genAuthor = text();
        m_p.genLanguage = text();
        m_p.genCharset = text();
        m_p.genDefaultFont = text();
        m_p.genGenerateID = boolean();
    }

    void readWinHelp()
    {
        for (TWinHelpWindow& w : m_p.hlpWindows) {
            w.HeaderColor = color();
            w.TopicColor = color();
            w.Left = strictInt();
            w.Top = strictInt();
            w.Width = strictInt();
            w.Height = strictInt();
        }
        m_p.hlpCreateIndex = boolean();
        list(m_p.hlpExtra);
    }

    void readCompiledHtml()
    {
        m_p.chmReserved1 = boolean();
        m_p.chmReserved2 = boolean();
        m_p.chmCreateIndex = boolean();
        m_p.chmDefaultImages = boolean();
        m_p.chmImgPrior = text();
        m_p.chmImgNext = text();
        list(m_p.chmExtra);
    }

    void readBrowserHtml()
    {
        m_p.htmUseFrames = boolean();
        m_p.htmUseJava = boolean();
        m_p.htmUseArrows = boolean();
        m_p.htmLinkContents = boolean();
        m_p.htmShowNum = boolean();
        m_p.htmBackColor = color();
        m_p.htmTocColor = color();
        m_p.htmNormalColor = color();
        m_p.htmVisitedColor = color();
        m_p.htmCurrentColor = color();
    }

    void readPdf()
    {
        m_p.pdfSubject = text();
        m_p.pdfPageSize = text();
        m_p.pdfWidth = real();
        m_p.pdfHeight = real();
        m_p.pdfOrientation = lenient();
        m_p.pdfLeft = real();
        m_p.pdfTop = real();
        m_p.pdfRight = real();
        m_p.pdfBottom = real();
    }

    static std::uint8_t windowFromText(std::string_view s)
    {
        if (sameText(s, "Main"))
            return twMain;
        if (sameText(s, "Win2"))
            return twWin2;
        if (sameText(s, "Win3"))
            return twWin3;
        if (sameText(s, "Win4"))
            return twWin4;
        return twPopup;
    }

    static std::uint8_t statusFromText(std::string_view s)
    {
        if (sameText(s, "outofdate"))
            return tsOutOfDate;
        if (sameText(s, "finished"))
            return tsFinished;
        return tsWriting;
    }

    void readEntries()
    {
        while (true) {
            if (m_lines.atEnd())
                throw TLoadStop{TLoadResult::ValueError,
                                "Unexpected end of file: END TOPICS is missing",
                                m_lines.lineNumber()};
            const std::string_view kind = m_lines.next();
            if (sameText(kind, "END TOPICS"))
                return;
            const std::int32_t level = lenient();
            if (sameText(kind, "Header")) {
                place(level, TTopic::makeChapter(text()));
                continue;
            }
            TTopic t = TTopic::makeTopic();
            t.Title = text();
            t.RightToLeft = boolean();
            t.Created = date();
            t.Modified = date();
            t.Window = windowFromText(m_lines.next());
            t.TopicId = lenient();
            t.HelpId = lenient();
            t.Status = statusFromText(m_lines.next());
            t.HasHeader = boolean();
            list(t.HeaderRvf);
            list(t.BodyRvf);
            list(t.Links);
            list(t.Keywords);
            place(level, std::move(t));
        }
    }

    /// Puts an entry under the entry last read at the level above, or at the top level when
    /// there is none (a malformed jump). The remembered entries form a stack of rising levels;
    /// placing an entry forgets those at its level and deeper.
    void place(std::int32_t level, TTopic topic)
    {
        while (!m_remembered.empty() && m_remembered.back().first >= level)
            m_remembered.pop_back();
        TTreeNode* parent = nullptr;
        if (level > 0 && !m_remembered.empty() && m_remembered.back().first == level - 1)
            parent = m_remembered.back().second;
        TTreeNode* node = m_tree.append(parent, std::move(topic));
        m_remembered.emplace_back(level, node);
    }

    TLineReader m_lines;
    TProperties& m_p;
    TContentsTree& m_tree;
    std::vector<std::pair<std::int32_t, TTreeNode*>> m_remembered;
};

TLoadResult readUtf8(std::string_view text, TProperties& properties, TContentsTree& tree)
{
    tree.clear();
    try {
        TProjectReader(text, properties, tree).read();
    } catch (const TLoadStop& stop) {
        if (stop.status == TLoadResult::KeywordError)
            tree.clear();
        return {stop.status, stop.message, stop.line};
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Writing

class TProjectWriter {
public:
    explicit TProjectWriter(std::string& out) : m_out(out) {}

    void line(std::string_view value)
    {
        const std::size_t start = m_out.size();
        m_out.append(value);
        // A value must stay on its line, or every line after it would shift.
        if (std::memchr(value.data(), '\r', value.size()) || std::memchr(value.data(), '\n', value.size()))
            std::replace_if(m_out.begin() + static_cast<std::ptrdiff_t>(start), m_out.end(),
                            [](char c) { return c == '\r' || c == '\n'; }, ' ');
        m_out += "\r\n";
    }
    void number(std::int64_t value) { line(std::to_string(value)); }
    void boolean(bool value) { line(boolToText(value)); }
    void list(const TStringList& values)
    {
        number(static_cast<std::int64_t>(values.size()));
        for (const std::string& v : values)
            line(v);
    }

    void properties(const TProperties& p)
    {
        line("BEGIN PROPERTIES");
        line("GENERAL");
        line(p.genTitle);
        line(p.genCopyright);
        line(p.genAuthor);
        line(p.genLanguage);
        line(p.genCharset);
        line(p.genDefaultFont);
        boolean(p.genGenerateID);

        line("WINHELP");
        for (const TWinHelpWindow& w : p.hlpWindows) {
            line(colorToText(w.HeaderColor));
            line(colorToText(w.TopicColor));
            number(w.Left);
            number(w.Top);
            number(w.Width);
            number(w.Height);
        }
        boolean(p.hlpCreateIndex);
        list(p.hlpExtra);

        line("COMPILED HTML");
        boolean(p.chmReserved1);
        boolean(p.chmReserved2);
        boolean(p.chmCreateIndex);
        boolean(p.chmDefaultImages);
        line(p.chmImgPrior);
        line(p.chmImgNext);
        list(p.chmExtra);

        line("BROWSER HTML");
        boolean(p.htmUseFrames);
        boolean(p.htmUseJava);
        boolean(p.htmUseArrows);
        boolean(p.htmLinkContents);
        boolean(p.htmShowNum);
        line(colorToText(p.htmBackColor));
        line(colorToText(p.htmTocColor));
        line(colorToText(p.htmNormalColor));
        line(colorToText(p.htmVisitedColor));
        line(colorToText(p.htmCurrentColor));

        line("PDF");
        line(p.pdfSubject);
        line(p.pdfPageSize);
        line(formatReal(p.pdfWidth));
        line(formatReal(p.pdfHeight));
        number(p.pdfOrientation);
        line(formatReal(p.pdfLeft));
        line(formatReal(p.pdfTop));
        line(formatReal(p.pdfRight));
        line(formatReal(p.pdfBottom));
        line("END PROPERTIES");
    }

    void entry(const TTopic& t, int level)
    {
        if (t.isChapter()) {
            line("HEADER");
            number(level);
            line(t.Title);
            return;
        }
        static constexpr const char* kWindows[] = {"Main", "Win2", "Win3", "Win4", "Popup"};
        static constexpr const char* kStatuses[] = {"Writing", "Finished", "OutOfDate"};
        line("TOPIC");
        number(level);
        line(t.Title);
        boolean(t.RightToLeft);
        line(dateToText(t.Created));
        line(dateToText(t.Modified));
        line(kWindows[std::min<int>(t.Window, twPopup)]);
        number(t.TopicId);
        number(t.HelpId);
        line(t.Status <= tsOutOfDate ? kStatuses[t.Status] : kStatuses[tsWriting]);
        boolean(t.HasHeader);
        list(t.HeaderRvf);
        list(t.BodyRvf);
        list(t.Links);
        list(t.Keywords);
    }

private:
    std::string& m_out;
};

/// Calls fn(node, depth) for every node in pre-order.
template <typename Fn>
void walk(const TContentsTree& tree, Fn fn)
{
    std::vector<std::pair<const TTreeNode*, int>> stack;
    for (int i = tree.topLevelCount() - 1; i >= 0; --i)
        stack.emplace_back(tree.topLevel(i), 0);
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        fn(*node, depth);
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.emplace_back(node->child(i), depth + 1);
    }
}

std::size_t listSize(const TStringList& list)
{
    std::size_t n = 12;
    for (const std::string& s : list)
        n += s.size() + 2;
    return n;
}

} // namespace

TLoadResult readProjectText(std::string_view bytes, TProperties& properties, TContentsTree& tree)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (isValidUtf8(bytes))
        return readUtf8(bytes, properties, tree);
    const std::string converted = cp1252ToUtf8(bytes);
    return readUtf8(converted, properties, tree);
}

TLoadResult readProjectFile(const std::string& path, TProperties& properties, TContentsTree& tree)
{
    auto failure = [&path](TLoadResult::Status status, int error) {
        return TLoadResult{status, "Cannot open file \"" + path + "\". " + std::strerror(error), 0};
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno == ENOENT ? TLoadResult::NotFound : TLoadResult::ReadError, errno);

    std::string bytes;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return failure(TLoadResult::ReadError, EISDIR);
    }
    if (st.st_size > 0)
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    // Read to the end, whatever the size said: the file may grow or be a pipe.
    std::size_t used = 0;
    while (true) {
        if (bytes.size() - used < 65536)
            bytes.resize(std::max<std::size_t>(bytes.size() * 2, used + (1u << 20)));
        const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            return failure(TLoadResult::ReadError, error);
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(used);
    return readProjectText(bytes, properties, tree);
}

std::string projectText(const TProperties& properties, const TContentsTree& tree)
{
    std::size_t estimate = 4096;
    walk(tree, [&estimate](const TTreeNode& node, int) {
        const TTopic& t = node.topic();
        estimate += t.Title.size() + 160;
        if (t.isTopic())
            estimate += listSize(t.HeaderRvf) + listSize(t.BodyRvf) + listSize(t.Links) +
                        listSize(t.Keywords);
    });
    std::string out;
    out.reserve(estimate);
    TProjectWriter writer(out);
    writer.line("VERSION 2");
    writer.properties(properties);
    writer.line("BEGIN TOPICS");
    walk(tree, [&writer](const TTreeNode& node, int depth) { writer.entry(node.topic(), depth); });
    writer.line("END TOPICS");
    return out;
}

TSaveResult writeProjectFile(const std::string& path, const TProperties& properties,
                             const TContentsTree& tree)
{
    const TAtomicWriteResult written = writeFileAtomically(path, projectText(properties, tree));
    return {written.ok, written.message};
}

} // namespace tess
