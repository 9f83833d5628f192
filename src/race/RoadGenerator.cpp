/*
 * Keeps two road blocks leapfrogging: a trigger entry moves the other block and sets justOnce, and
 * a timed call clears it again.
 */
#include "race/RoadGenerator.h"

#include <string>

#include "platform/physics/collider.h"
#include "race/RaceRecord.h"

namespace nb {

void RoadGenerator::onEnabled() { RaceRecord::gameEnded.add<&RoadGenerator::cancelDestroy>(this); }

void RoadGenerator::onDisabled() { RaceRecord::gameEnded.remove<&RoadGenerator::cancelDestroy>(this); }

void RoadGenerator::onTriggerEnter(Collider& other) {
  // The tag only has to contain "Player", so longer tags with that word count too.
  if (justOnce || other.object().tag.find("Player") == std::string::npos) return;
  if (Object* block = otherRoadBlock.get()) {
    block->name = "road" + std::to_string(roadBlockCount);
    ++roadBlockCount;
    block->translate(block->transformDirection(Vec3(0.0f, 0.0f, BlockDistance)));
  }
  // Locks even when otherRoadBlock is gone and nothing was moved.
  justOnce = true;
  invoke<&RoadGenerator::SwitchRoadBlocks>(kLockSeconds);
}

void RoadGenerator::SwitchRoadBlocks() { justOnce = false; }

void RoadGenerator::cancelDestroy() { cancelInvoke<&RoadGenerator::SwitchRoadBlocks>(); }

void RoadGenerator::inspect(Inspector& in) {
  in.readOnly("otherRoadBlock", otherRoadBlock);
  in("BlockDistance", BlockDistance);
  in("justOnce", justOnce);
}

}  // namespace nb
