#include "newtopicdocuments.h"

// The rich text layer serialises the new documents with the topic style sheet. The build
// defines TESS_HAVE_NEWTOPIC once that layer provides them; until then new topics start with
// empty documents. This is the only place that asks for them.
#ifdef TESS_HAVE_NEWTOPIC
#include "richtext/newtopic.h"
#endif

TNewTopicDocuments newTopicDocuments(const std::string& title)
{
    TNewTopicDocuments docs;
#ifdef TESS_HAVE_NEWTOPIC
    docs.HeaderRvf = tess::newTopicHeaderRvf(title);
    docs.BodyRvf = tess::newTopicBodyRvf(title);
#else
    (void)title;
#endif
    return docs;
}
