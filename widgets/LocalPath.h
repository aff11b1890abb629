#pragma once

#include <QString>

#include <string>

namespace widgets {

// A path shown or typed in a window as the system names the file: in the
// locale's file-name encoding, so that any name on disk comes back unchanged.
std::string localPath(const QString& path);

} // namespace widgets
