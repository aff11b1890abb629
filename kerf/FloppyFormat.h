#pragma once

class QWidget;

namespace kerf {

class WindowHost;

// Formats the disk in the first floppy drive as FAT12 after the user agrees,
// saying in the log or in a box how it went. The window stays live meanwhile.
void formatFloppy(QWidget* window, WindowHost& host);

} // namespace kerf
