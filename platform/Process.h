#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts a program as a separate process and does not wait for it. The child
// runs in workingFolder, or in the current folder when that is empty.
// Throws UserError carrying the system's reason when the program cannot start.
void startDetached(const std::string& program, const std::vector<std::string>& arguments = {},
                   const std::string& workingFolder = {});

} // namespace platform
