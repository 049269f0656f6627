#pragma once

namespace hopwick {

// Under X11, asks the X server to report a held key as repeated presses
// alone. Without it each repeat comes as a release and a press with one
// timestamp, and Qt, which tells them from a real release by finding the
// press already queued, misses it often (most repeats of a held key under
// Xvfb): the game saw the key let go between them. Nothing elsewhere.
// Call once the application exists.
void KeepHeldKeysDown();

}  // namespace hopwick
