// How the process hands memory back to the system.
#pragma once

namespace platform {

// Big blocks (a folder's arrays of a million) go back to the system as soon
// as they are freed, so that memory left over from one order or filter does
// not add to the next one's. Called once, before any thread starts.
void ReturnBigBlocksAtOnce();

}  // namespace platform
