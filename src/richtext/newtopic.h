#pragma once
// The two documents a new topic gets, serialised with the new-topic style sheet
// (topicStyleSheet()): the header holds the title as one paragraph in text style 1
// ("Heading"), the body one paragraph "Insert topic data here." in text style 0.

#include "model/ttopic.h"

#include <string>

namespace tess {

TStringList newTopicHeaderRvf(const std::string& title);
TStringList newTopicBodyRvf(const std::string& title);

} // namespace tess
