#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Reads one of the program's own files (its settings, server list, picture,
// help, registry roots). Unlike a received file it may be reached through
// links, as an installed package keeps such files elsewhere, but what opens
// must be a regular file of at most maxBytes. Nothing when nothing is at the
// path (a dangling link included). Anything else that keeps it from being read
// whole throws FileError with the French text the user reads, so that such a
// file is never taken for an empty one.
std::optional<std::string> readOwnFile(const std::string& path, std::size_t maxBytes);

// The FileError of an own file that errno err keeps from being read:
// "Impossible de lire le fichier <path> : <reason>".
[[noreturn]] void throwUnreadable(const std::string& path, int err);

// "N Mo" or "N Ko", as a bound is shown in messages.
std::string boundText(std::size_t bytes);

} // namespace platform
