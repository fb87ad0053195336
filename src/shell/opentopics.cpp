#include "opentopics.h"

namespace tess {

TOpenTopicSlots::TOpenTopicSlots()
{
    for (int i = 0; i < kCount; ++i)
        m_slots[static_cast<std::size_t>(i)].Caption = QStringLiteral("Topic %1").arg(i + 1);
}

int TOpenTopicSlots::add(const QString& title, std::int32_t topicId)
{
    for (int i = 0; i < kCount; ++i) {
        TOpenTopicSlot& slot = m_slots[static_cast<std::size_t>(i)];
        if (!slot.InUse) {
            slot = {title, topicId, true};
            return i;
        }
    }
    return -1;
}

int TOpenTopicSlots::remove(std::int32_t topicId)
{
    for (int i = 0; i < kCount; ++i) {
        TOpenTopicSlot& slot = m_slots[static_cast<std::size_t>(i)];
        if (slot.InUse && slot.TopicId == topicId) {
            slot.InUse = false;
            return i;
        }
    }
    return -1;
}

void TOpenTopicSlots::clear()
{
    for (TOpenTopicSlot& slot : m_slots)
        slot.InUse = false;
}

bool TOpenTopicSlots::anyInUse() const
{
    for (const TOpenTopicSlot& slot : m_slots)
        if (slot.InUse)
            return true;
    return false;
}

} // namespace tess
