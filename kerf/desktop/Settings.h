#pragma once

#include "platform/Registry.h"

#include <string>
#include <vector>

namespace kerf {

using platform::RegistryRoot;

// Registry text operations in the INI-like manner of the settings: a section
// is a key path, an ident a value name, the empty ident the default value.
// Each call opens, acts and closes; nothing stays open between calls.

// The stored text, or the default when the key or the value is absent;
// throws platform::UserError "Type de données incorrect pour '<name>'" when the
// value is not a string.
std::string registryReadText(RegistryRoot root, const std::string& keyPath, const std::string& name,
                             const std::string& defaultText);
// Creates the missing keys and stores the text; throws platform::UserError
// "Echec à la création de la clé <key>" or "Echec à la définition des données pour '<name>'".
// When the stored root could not be read, the text is stored in a new one all the
// same and a notice saying where the old one is kept waits in takeStoreNotices().
void registryWriteText(RegistryRoot root, const std::string& keyPath, const std::string& name,
                       const std::string& text);
// The notices of the writes since the last call, oldest first: shown once the
// action that wrote is done, as they report no failure.
std::vector<std::string> takeStoreNotices();
// Deletes the key with its subkeys; an absent or undeletable key is left alone silently.
void registryEraseKey(RegistryRoot root, const std::string& keyPath);
// Never creates the key.
bool registryHasValue(RegistryRoot root, const std::string& keyPath, const std::string& name);

inline constexpr const char* kSettingsKey = "SOFTWARE\\ZT\\kerf";

// One setting of the current user, "None" when absent.
std::string readSetting(const std::string& name);
void writeSetting(const std::string& name, const std::string& text);

} // namespace kerf
