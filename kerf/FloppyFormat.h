#pragma once

namespace slice {
class Host;
}

namespace kerf {

// Formats the disk in the first floppy drive as FAT12 after the user agrees,
// saying in the log or in a box how it went. Runs as the window's job.
void formatFloppy(slice::Host& host);

} // namespace kerf
