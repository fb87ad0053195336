#pragma once
// One contents entry: a chapter (Kind 0) or a topic (Kind 1).

#include "tdate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tess {

using TStringList = std::vector<std::string>;

enum TTopicKind : std::uint8_t { tkChapter = 0, tkTopic = 1 };
enum TTopicWindow : std::uint8_t { twMain = 0, twWin2 = 1, twWin3 = 2, twWin4 = 3, twPopup = 4 };
enum TTopicStatus : std::uint8_t { tsWriting = 0, tsFinished = 1, tsOutOfDate = 2 };

/// A chapter uses only Kind and Title; its other fields stay zero/empty and its lists are
/// never stored. A topic always has its four lists (possibly empty). Text is UTF-8.
struct TTopic {
    std::uint8_t Kind = tkTopic;
    std::uint8_t Window = twMain;
    std::int32_t TopicId = 0;
    std::uint8_t Status = tsWriting;
    std::int32_t PdfStartPage = 0;   ///< build scratch (PDF), never stored
    std::int32_t PdfPageCount = 0;   ///< build scratch (PDF), never stored
    bool RightToLeft = false;
    std::string PrevFile;            ///< build scratch (web site), never stored
    std::string NextFile;            ///< build scratch (web site), never stored
    std::int32_t HelpId = 0;
    std::string Title;
    TStringList HeaderRvf;           ///< serialised header document, opaque outside the rich text layer
    TStringList BodyRvf;             ///< serialised body document, opaque outside the rich text layer
    TStringList Links;               ///< link entries "target;text"
    TStringList Keywords;            ///< index keywords
    bool HasHeader = false;
    TDate Created;
    TDate Modified;

    bool isChapter() const { return Kind == tkChapter; }
    bool isTopic() const { return Kind == tkTopic; }

    /// Sets the target window; choosing Popup clears HasHeader, which a popup never shows.
    void setWindow(std::uint8_t window)
    {
        Window = window;
        if (Window == twPopup)
            HasHeader = false;
    }

    static TTopic makeChapter(std::string title);
    static TTopic makeTopic();
};

} // namespace tess
