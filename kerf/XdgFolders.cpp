/*
 * Finds the XDG data and config folders from the environment, falling back to folders under the
 * home folder. It also deletes a file together with the parent folders that the deletion leaves
 * empty.
 */
#include "XdgFolders.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kerf {

namespace {

std::string home() {
    // An empty HOME counts as unset; the password entry comes next, then "/".
    if (const char* value = std::getenv("HOME"); value && *value)
        return value;
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_dir : "/";
}

std::string xdgFolder(const char* variable, const char* underHome) {
    // A relative value is ignored, as if the variable were unset.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return home() + underHome;
}

} // namespace

std::string dataHome() {
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string configHome() {
    return xdgFolder("XDG_CONFIG_HOME", "/.config");
}

void removeWithEmptyFolders(const std::string& file, const std::string& top) {
    // If the file cannot be removed, no folder is touched.
    if (std::remove(file.c_str()) != 0)
        return;
    std::string folder = file.substr(0, file.rfind('/'));
    // The check on top plus '/' keeps "/a/bc" from counting as inside "/a/b". With file /t/x/y/f
    // and top /t, /t/x/y is removed and then /t/x, and the walk stops at /t or at the first rmdir
    // that fails.
    while (folder.size() > top.size() && folder.compare(0, top.size() + 1, top + '/') == 0 &&
           ::rmdir(folder.c_str()) == 0)
        folder.erase(folder.rfind('/'));
}

} // namespace kerf
