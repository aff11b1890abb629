#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kerf {

// Desktop entry files as file managers read them.
using DesktopKeys = std::vector<std::pair<std::string, std::string>>;

// One argument of an Exec key, quoted so that blanks, quotes and field codes
// in it reach the program unchanged as a single argument.
std::string execArgument(const std::string& argument);

// The file text of a [Desktop Entry] group holding the keys in order.
std::string desktopEntryText(const DesktopKeys& keys);

// Writes a whole file at once (new file renamed over the old), making its
// folders; throws platform::UserError when it cannot.
void writeWholeFile(const std::string& path, const std::string& text);

} // namespace kerf
