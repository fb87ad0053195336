#pragma once
// The ten "Open Topics" slots of the main window: each holds the caption and TopicId of an
// open topic editor.

#include <QString>

#include <array>
#include <cstdint>

namespace tess {

struct TOpenTopicSlot {
    QString Caption;
    std::int32_t TopicId = 0;
    bool InUse = false;
};

class TOpenTopicSlots {
public:
    static constexpr int kCount = 10;

    /// Slot captions start as "Topic 1" to "Topic 10", every slot free.
    TOpenTopicSlots();

    /// Takes the first free slot; returns its index, or -1 when all ten are in use.
    int add(const QString& title, std::int32_t topicId);
    /// Frees the first slot whose TopicId equals `topicId`; returns its index or -1.
    int remove(std::int32_t topicId);
    /// Frees every slot.
    void clear();
    bool anyInUse() const;
    const TOpenTopicSlot& at(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }

private:
    std::array<TOpenTopicSlot, kCount> m_slots;
};

} // namespace tess
