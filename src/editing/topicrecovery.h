#pragma once
// Crash recovery of topic editors: while a topic window holds unsaved changes its state is
// written every few seconds, atomically, to a recovery file under the user's state folder
// ($XDG_STATE_HOME/tessarin/recovery, else ~/.local/state/tessarin/recovery). Closing the
// window removes the file. At the next start the files of a project that opens are offered
// back to it.

#include "model/ttopic.h"

#include <QString>

#include <optional>
#include <vector>

namespace tess {
class TContentsTree;
}

/// What a recovery file keeps of one topic window.
struct TTopicRecovery {
    QString Project;          ///< the project file's path as the program opened it
    std::int32_t TopicId = 0;
    std::string Title;
    bool RightToLeft = false;
    tess::TStringList HeaderRvf;
    tess::TStringList BodyRvf;
    tess::TStringList Keywords;
    tess::TStringList Links;
    QString File;             ///< the recovery file it was read from
};

/// The folder of the recovery files (not created).
QString recoveryFolder();
/// The recovery file of a topic of a project.
QString recoveryFile(const QString& project, std::int32_t topicId);

/// Writes the record atomically (creating the folder); false with `error` on failure.
bool writeRecovery(const TTopicRecovery& record, QString* error = nullptr);
/// Removes the recovery file of a topic (nothing when there is none).
void removeRecovery(const QString& project, std::int32_t topicId);
/// Reads one recovery file; nothing when it is not one.
std::optional<TTopicRecovery> readRecovery(const QString& file);
/// The readable recovery files that belong to `project`, in TopicId order.
std::vector<TTopicRecovery> recoveriesOf(const QString& project);
/// Puts a record back into its topic of the tree (documents, keywords, links, direction,
/// Modified := today); false when the tree has no topic with its TopicId.
bool restoreRecovery(const TTopicRecovery& record, tess::TContentsTree& tree);
