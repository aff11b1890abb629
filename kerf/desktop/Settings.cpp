#include "Settings.h"

#include "platform/FileError.h"

namespace kerf {

std::string registryReadText(RegistryRoot root, const std::string& keyPath, const std::string& name,
                             const std::string& defaultText) {
    auto value = platform::Registry(root).value(keyPath, name);
    if (!value)
        return defaultText;
    if (value->type != platform::RegistryType::String)
        throw platform::UserError("Type de données incorrect pour '" + name + "'");
    return value->text;
}

void registryWriteText(RegistryRoot root, const std::string& keyPath, const std::string& name,
                       const std::string& text) {
    platform::Registry(root).setValue(keyPath, name, platform::RegistryValue::string(text));
}

void registryEraseKey(RegistryRoot root, const std::string& keyPath) {
    // Taking Kerf's keys away reports nothing: a key left behind is only clutter.
    try {
        platform::Registry(root).eraseKey(keyPath);
    } catch (const platform::UserError&) {
    }
}

bool registryHasValue(RegistryRoot root, const std::string& keyPath, const std::string& name) {
    return platform::Registry(root).value(keyPath, name).has_value();
}

std::string readSetting(const std::string& name) {
    return registryReadText(RegistryRoot::CurrentUser, kSettingsKey, name, "None");
}

void writeSetting(const std::string& name, const std::string& text) {
    registryWriteText(RegistryRoot::CurrentUser, kSettingsKey, name, text);
}

} // namespace kerf
