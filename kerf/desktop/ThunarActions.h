#pragma once

#include <optional>
#include <string>

namespace kerf {

// The Xfce file manager's custom actions file (uca.xml), edited as text so
// that the user's own actions stay exactly as they are.

inline constexpr const char* kThunarActionId = "kerf-utiliser";

// The <action> element of the context verb, ending in a line break.
std::string thunarActionXml(const std::string& programPath);
// The file text with the action added before "</actions>"; nothing when the
// text has no such end tag to add it to.
std::optional<std::string> withThunarAction(const std::string& actions, const std::string& action);
// The file text without Kerf's action, whether it is as written or as the
// file manager saved it again.
std::string withoutThunarAction(const std::string& actions);

} // namespace kerf
