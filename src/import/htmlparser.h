#pragma once
// The tokenizer of the HTML importer: comments, tags with their attributes, and text with
// blanks collapsed and character references decoded. A state machine in the manner of a
// classic tokenizer, one token per call.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tess {

struct THtmlAttribute {
    QString Name;      ///< as written
    QString Value;     ///< empty for a bare name
    bool HasValue = false;
};

class THtmlParser {
public:
    enum class TTokenKind { None, Comment, Text, Tag };

    explicit THtmlParser(QString text);

    /// No character left.
    bool atEnd() const { return m_at >= m_text.size(); }
    /// Reads the next token; false at the end of the text.
    bool nextToken();

    TTokenKind kind() const { return m_kind; }
    /// A comment's whole text ("<!-- ... -->"), a tag's name as written ("/p" for an end tag),
    /// or the text of a text token after blank collapsing and reference decoding.
    const QString& text() const { return m_token; }
    /// The tag name in lower case.
    const QString& tagName() const { return m_tagName; }
    const std::vector<THtmlAttribute>& attributes() const { return m_attributes; }
    /// The value of the first attribute of that name (any case); nothing when absent. A bare
    /// name gives an empty value.
    std::optional<QString> attribute(QStringView name) const;

    /// The source line of the read position, from 1.
    int line() const { return m_line; }

    /// On (the default) runs of blanks, tabs and line breaks in text become one blank; off
    /// inside "pre", where CR LF pairs become single CRs.
    bool CollapseBlanks = true;
    /// Drops a leading blank of the next text while blanks collapse; set by every text that
    /// ends with a blank, cleared by every other text.
    bool SkipLeadingBlank = true;

    /// Moves past the end tag `name` (lower case, without "/"), skipping everything before
    /// it unread: the body of "script", "style" and "noembed".
    void skipToEndTag(QStringView name);

private:
    void readComment();
    void readTag();
    void readText();
    void readAttributes();
    void skipBlanks();
    QString decodeText(QStringView raw);

    QString m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    TTokenKind m_kind = TTokenKind::None;
    QString m_token;
    QString m_tagName;
    std::vector<THtmlAttribute> m_attributes;
};

} // namespace tess
