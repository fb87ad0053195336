#include "newtopic.h"

#include "richdocument.h"

namespace tess {

TStringList newTopicHeaderRvf(const std::string& title)
{
    TRichDocument doc(topicStyleSheet());
    doc.addText(title, 1, 0);
    return doc.save();
}

TStringList newTopicBodyRvf(const std::string& /*title*/)
{
    TRichDocument doc(topicStyleSheet());
    doc.addText("Insert topic data here.", 0, 0);
    return doc.save();
}

} // namespace tess
