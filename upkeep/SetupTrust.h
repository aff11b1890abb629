#pragma once

#include "UpdateConfig.h"

#include <string>

namespace platform {
class File;
}

namespace upkeep {

// What vouches for a downloaded setup program before it may run.
enum class SetupTrust {
    Vouched,    // its published digest matches, and so does its signature when a key is set
    Unvouched,  // no digest published: it is kept for the user and never started
    Mismatched, // the published digest is another file's
    Unsigned,   // a key is set and no valid signature of its holder covers these bytes
};

// Judges the bytes of the open setup, the file that is later run, never a file
// found again by its name. publicKey is the local settings' base64 key, empty for
// none. Throws platform::UserError when a key is set that cannot be read.
SetupTrust judgeSetup(const platform::File& setup, const VersionInfo& version, const std::string& publicKey);

} // namespace upkeep
