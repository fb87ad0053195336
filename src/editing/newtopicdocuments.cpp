#include "newtopicdocuments.h"

#include "richtext/newtopic.h"

TNewTopicDocuments newTopicDocuments(const std::string& title)
{
    return {tess::newTopicHeaderRvf(title), tess::newTopicBodyRvf(title)};
}
