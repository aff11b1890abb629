#include "Registry.h"

#include "RegistryText.h"

#include "FileError.h"
#include "OwnFile.h"
#include "Paths.h"
#include "WholeFile.h"
#include "XdgFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

namespace {

using namespace registrytext;

const char* rootFileName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegistryRoot::Users: return "HKEY_USERS";
    case RegistryRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case RegistryRoot::DynData: return "HKEY_DYN_DATA";
    }
    return "HKEY_UNKNOWN";
}

// Locks the root's lock file for the life of the object. A reader goes on
// without the lock when there is none to take; a writer never does: it throws FileError.
class RootLock {
public:
    RootLock(const std::string& file, bool exclusive) {
        const std::string lockFile = file + ".lock";
        const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
        m_fd = ::open(lockFile.c_str(), exclusive ? O_RDWR | O_CREAT | flags : O_RDONLY | flags, 0644);
        if (m_fd < 0 && exclusive)
            throwFileError(errno, lockFile);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                const int err = errno;
                ::close(m_fd);
                m_fd = -1;
                if (exclusive)
                    throwFileError(err, lockFile);
                return;
            }
        }
    }
    ~RootLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;

private:
    int m_fd = -1;
};

// The root as stored; nothing when the file exists but cannot be read, so a
// writer never replaces a root it could not load by an empty one.
RootText freshRoot(const std::string& file) {
    return RootText::parse("; Kerf registry root " + file.substr(file.rfind('/') + 1) + '\n');
}

// The root as stored. One that is no regular file, is over the bound, holds NUL
// bytes or cannot be read is unusable: it reads as empty and the next write sets
// it aside, so its bytes are never lost and never make the program hang or fail.
RootText load(const std::string& file) {
    try {
        std::optional<std::string> text = readOwnFile(file, Registry::kMaxBytes);
        return text ? RootText::parse(*text) : freshRoot(file);
    } catch (const FileError&) {
        return RootText::unusable();
    }
}

bool makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A second name for a root that cannot be parsed, taken before it is replaced, so
// that whatever it held stays on disk; empty when none could be given.
std::string setAside(const std::string& file) {
    for (int n = 1; n < 100; ++n) {
        std::string aside = file + ".illisible" + (n == 1 ? "" : "-" + std::to_string(n));
        if (::link(file.c_str(), aside.c_str()) == 0)
            return aside;
        if (errno != EEXIST)
            break;
    }
    return {};
}

Key readRoot(const std::string& file) {
    RootLock lock(file, false);
    return std::move(load(file).tree);
}

} // namespace

std::string registryFolder() {
    return configHome() + "/kerf/registry";
}

Registry::Registry(RegistryRoot root) : m_file(registryFolder() + "/" + rootFileName(root) + ".txt") {}

std::optional<RegistryValue> Registry::value(const std::string& keyPath, const std::string& name) const {
    Key root = readRoot(m_file);
    Key* key = root.find(components(keyPath));
    if (!key)
        return std::nullopt;
    for (const auto& stored : key->values)
        if (equalsNoCase(stored.name, name))
            return stored.value;
    return std::nullopt;
}

bool Registry::keyExists(const std::string& keyPath) const {
    Key root = readRoot(m_file);
    return root.find(components(keyPath)) != nullptr;
}

std::vector<std::string> Registry::subkeyNames(const std::string& keyPath) const {
    std::vector<std::string> names;
    Key root = readRoot(m_file);
    if (Key* key = root.find(components(keyPath)))
        for (const auto& sub : key->subkeys)
            names.push_back(sub.name);
    return names;
}

std::vector<std::string> Registry::valueNames(const std::string& keyPath) const {
    std::vector<std::string> names;
    Key root = readRoot(m_file);
    if (Key* key = root.find(components(keyPath)))
        for (const auto& entry : key->values)
            names.push_back(entry.name);
    return names;
}

void Registry::setValue(const std::string& keyPath, const std::string& name, const RegistryValue& value) {
    m_setAside.clear();
    const UserError keyNotCreated("Echec à la création de la clé " + keyPath);
    auto path = components(keyPath);
    if (path.empty() || !makeFolders(m_file.substr(0, m_file.rfind('/'))))
        throw keyNotCreated;
    std::optional<RootLock> lock;
    try {
        lock.emplace(m_file, true);
    } catch (const FileError&) {
        throw keyNotCreated;
    }
    RootText root = load(m_file);
    std::string aside;
    if (root.unparseable) {
        aside = setAside(m_file);
        if (aside.empty())
            throw keyNotCreated;
        root = freshRoot(m_file);
    }
    std::size_t known = 0;
    for (Key* k = &root.tree; known < path.size() && (k = k->child(path[known])); ++known) {
    }
    Key& key = root.tree.make(path);
    // Each key the write makes gets its own header line, as a key once made
    // stays, even empty, until it is erased.
    std::vector<std::string> added;
    std::string storedPath;
    Key* walk = &root.tree;
    for (std::size_t i = 0; i < path.size(); ++i) {
        walk = walk->child(path[i]);
        storedPath += (i == 0 ? "" : "\\") + walk->name;
        if (i >= known)
            added.push_back(headerLine(storedPath));
    }
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const StoredValue& stored) { return equalsNoCase(stored.name, name); });
    // A value keeps the name it was first written with.
    const std::string line = valueLine(it != key.values.end() ? it->name : name, value);
    if (it != key.values.end()) {
        root.replace(it->line, line);
    } else if (!key.headers.empty()) {
        root.insert((key.values.empty() ? key.headers.front() : key.values.back().line) + 1, {line});
    } else {
        if (added.empty())
            added.push_back(headerLine(storedPath));
        added.push_back(line);
        root.insert(root.lines.size(), added);
    }
    try {
        replaceWholeFile(m_file, root.text());
    } catch (const FileError&) {
        if (!aside.empty())
            ::unlink(aside.c_str());
        if (known < path.size())
            throw keyNotCreated;
        throw UserError("Echec à la définition des données pour '" + name + "'");
    }
    m_setAside = aside;
}

std::string Registry::setAsideNotice() const {
    if (m_setAside.empty())
        return {};
    return "Le fichier " + m_file + " était illisible : il est conservé sous le nom " + m_setAside +
           " et un nouveau fichier le remplace.";
}

bool Registry::eraseKey(const std::string& keyPath) {
    auto path = components(keyPath);
    if (path.empty())
        return false;
    std::string last = path.back();
    path.pop_back();
    RootLock lock(m_file, true);
    RootText root = load(m_file);
    Key* parent = root.tree.find(path);
    Key* key = parent ? parent->child(last) : nullptr;
    if (!key)
        return false;
    // The subtree goes in one atomic rewrite, so a crash never leaves it half erased;
    // lines of it the store does not understand stay.
    root.erase(key->lines());
    replaceWholeFile(m_file, root.text());
    return true;
}

} // namespace platform
