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

// One word for the shell's parser, in single quotes, whatever it holds.
std::string shellWord(const std::string& text);

// The Exec words that start the program, whatever its folder holds.
std::string execProgram(const std::string& programPath);

// The text of a key-file group holding the keys in order, values escaped.
std::string keyFileGroup(const std::string& group, const DesktopKeys& keys);
// The file text of a [Desktop Entry] group.
std::string desktopEntryText(const DesktopKeys& keys);

} // namespace kerf
