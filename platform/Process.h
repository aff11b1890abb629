#pragma once

#include <string>
#include <vector>

namespace platform {

class File;

// Starts a program as a separate process and does not wait for it. The child
// runs in workingFolder, or in the current folder when that is empty.
// Throws UserError carrying the system's reason when the program cannot start.
void startDetached(const std::string& program, const std::vector<std::string>& arguments = {},
                   const std::string& workingFolder = {});
// The same for the open program file itself: what runs is the file that was
// opened (and checked), whatever has since been put under its name.
void startDetached(const File& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder);

} // namespace platform
