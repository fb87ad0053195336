#pragma once
// Synthetic projects of any size for benchmarks: nested chapters, topics with bodies of
// realistic size (opaque lines, now and then a long picture line), links and keywords. The same
// seed gives the same project.

#include <cstdint>

namespace tess {
struct TProperties;
class TContentsTree;
} // namespace tess

namespace tess::bench {

/// Fills `tree` with `topics` topics under about topics / 10 chapters nested up to three deep,
/// and `properties` with a new project's defaults.
void generateProject(int topics, std::uint32_t seed, TProperties& properties, TContentsTree& tree);

} // namespace tess::bench
