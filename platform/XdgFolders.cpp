/*
 * Resolves the user's home folder and XDG base folders from the environment, afresh on each call.
 * Each per-user folder takes its variable only when that variable holds an absolute path.
 * Otherwise it appends a fixed suffix to homeFolder(). homeFolder() itself falls back from $HOME
 * to the account's password entry, and then to "/".
 */
#include "XdgFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

std::string xdgFolder(const char* variable, const char* underHome) {
    // An empty or relative value is ignored. For example, XDG_CONFIG_HOME=cfg yields
    // $HOME/.config.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return homeFolder() + underHome;
}

} // namespace

std::string homeFolder() {
    if (const char* value = std::getenv("HOME"); value && *value)
        return value;
    const passwd* pw = ::getpwuid(::getuid());
    // With no account entry the result is the root folder, so callers still get an absolute path.
    return pw ? pw->pw_dir : "/";
}

std::string dataHome() {
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string configHome() {
    return xdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string cacheHome() {
    return xdgFolder("XDG_CACHE_HOME", "/.cache");
}

std::vector<std::string> configDirs() {
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::vector<std::string> dirs;
    std::stringstream list(value && *value ? value : "/etc/xdg");
    // Empty or relative entries are dropped. For example, "::/opt/xdg:rel" yields only /opt/xdg.
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
    return dirs;
}

} // namespace platform
