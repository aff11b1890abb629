#pragma once

#include <cstdint>
#include <string>

namespace kerf {

// The block device of the first floppy drive listed under sysBlock: a legacy
// drive (fd0 ...) or a removable drive of floppy size (a USB floppy reader
// with its disk in). Empty when there is none.
std::string findFloppyDevice(const std::string& sysBlock = "/sys/block");

// Total size of the disk in the drive; -1 when there is no drive, no disk or
// the disk cannot be read.
std::int64_t floppyTotalSize(const std::string& device);

} // namespace kerf
