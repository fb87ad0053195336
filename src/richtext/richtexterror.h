#pragma once
// The error the rich text layer raises for input it cannot use (a damaged serialised
// document, an unreadable picture). The message says what was wrong and where.

#include <stdexcept>
#include <string>

namespace tess {

class TRichTextError : public std::runtime_error {
public:
    explicit TRichTextError(const std::string& message, int line = 0)
        : std::runtime_error(line > 0 ? "Rich text document, line " + std::to_string(line) + ": " + message
                                      : message)
        , m_line(line)
    {
    }
    /// Line of the serialised document (from 1) where the fault was found; 0 when none.
    int line() const { return m_line; }

private:
    int m_line;
};

} // namespace tess
