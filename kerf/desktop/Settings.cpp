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
    platform::Registry registry(root);
    switch (registry.setValue(keyPath, name, platform::RegistryValue::string(text))) {
    case platform::RegistryWrite::Done:
        return;
    case platform::RegistryWrite::DoneRootSetAside:
        throw platform::UserError("Le fichier " + registry.file() +
                                  " était illisible : il est conservé sous le nom " +
                                  registry.setAsideFile() + " et un nouveau fichier le remplace.");
    case platform::RegistryWrite::KeyNotCreated:
        throw platform::UserError("Echec à la création de la clé " + keyPath);
    case platform::RegistryWrite::ValueNotStored:
        throw platform::UserError("Echec à la définition des données pour '" + name + "'");
    }
}

void registryEraseKey(RegistryRoot root, const std::string& keyPath) {
    platform::Registry(root).eraseKey(keyPath);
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
