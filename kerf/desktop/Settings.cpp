/*
 * Thin wrappers over platform::Registry: each call opens the registry for its root, reads, writes,
 * tests or erases one value or key, and keeps nothing open afterwards. readSetting and
 * writeSetting fix the root to the current user and the key to kSettingsKey. Notices from writes
 * gather in one process-wide list until takeStoreNotices collects them.
 */
#include "Settings.h"

#include "platform/FileError.h"

#include <utility>

namespace kerf {

namespace {

// Only the window thread touches the store.
std::vector<std::string>& storeNotices() {
    // A function-local static, built on first use, so the list exists before the first write needs
    // it.
    static std::vector<std::string> notices;
    return notices;
}

} // namespace

std::string registryReadText(RegistryRoot root, const std::string& keyPath, const std::string& name,
                             const std::string& defaultText) {
    auto value = platform::Registry(root).value(keyPath, name);
    if (!value)
        return defaultText;
    // A value that is present but of another type throws instead of falling back on the default.
    if (value->type != platform::RegistryType::String)
        throw platform::UserError("Type de données incorrect pour '" + name + "'");
    return value->text;
}

void registryWriteText(RegistryRoot root, const std::string& keyPath, const std::string& name,
                       const std::string& text) {
    platform::Registry registry(root);
    registry.setValue(keyPath, name, platform::RegistryValue::string(text));
    // An empty notice means nothing was set aside, so only non-empty ones are queued.
    if (std::string notice = registry.setAsideNotice(); !notice.empty())
        storeNotices().push_back(std::move(notice));
}

std::vector<std::string> takeStoreNotices() {
    // std::exchange returns the gathered notices and leaves the store empty, so each notice is
    // handed out once.
    return std::exchange(storeNotices(), {});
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
    // A value of the wrong type still throws rather than reading as "None".
    return registryReadText(RegistryRoot::CurrentUser, kSettingsKey, name, "None");
}

void writeSetting(const std::string& name, const std::string& text) {
    registryWriteText(RegistryRoot::CurrentUser, kSettingsKey, name, text);
}

} // namespace kerf
