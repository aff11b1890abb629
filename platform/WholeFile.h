#pragma once

#include <string>
#include <string_view>

namespace platform {

// Puts text in place of the file at the path, all at once: a new file is written
// and synced beside it, then renamed over it, so a reader sees the old text or the
// new, never half of it, and a crash leaves the old file. A link at the path is
// replaced, never written through. The new file keeps the permission bits of the
// regular file it replaces, with addedBits set too (the run bits of a script), on the
// new file itself. The new file's name is made for each write (a random part, cut to
// 255 bytes), so neither another writer nor one that was killed stands in its way.
// Throws FileError; nothing is left beside on failure.
void replaceWholeFile(const std::string& path, std::string_view text, unsigned addedBits = 0);

} // namespace platform
