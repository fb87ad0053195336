#include "ttopic.h"

namespace tess {

TTopic TTopic::makeChapter(std::string title)
{
    TTopic chapter;
    chapter.Kind = tkChapter;
    chapter.Title = std::move(title);
    return chapter;
}

TTopic TTopic::makeTopic()
{
    TTopic topic;
    topic.Kind = tkTopic;
    return topic;
}

} // namespace tess
