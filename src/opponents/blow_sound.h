#pragma once
// The sound of a blow: the attack volumes of the player's and the enemies' riders play one clip
// drawn from their kick or punch set.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"

namespace nb {

// One clip drawn uniformly from `clips` (a draw is made even when there are none), played once on
// the audio source of `o`; with no source or no clips the blow is silent.
void playRandomClip(Object& o, const std::vector<AudioClipPtr>& clips);

}  // namespace nb
