#include "Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace platform {

namespace {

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

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> components(const std::string& keyPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : keyPath + '\\') {
        if (c != '\\') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

struct Key {
    std::string name;
    std::vector<std::pair<std::string, RegistryValue>> values;
    std::vector<Key> subkeys;

    Key* child(const std::string& childName) {
        auto it = std::find_if(subkeys.begin(), subkeys.end(), [&](const Key& k) { return sameName(k.name, childName); });
        return it == subkeys.end() ? nullptr : &*it;
    }
    Key* find(const std::vector<std::string>& path) {
        Key* key = this;
        for (const auto& part : path)
            if (!(key = key->child(part)))
                return nullptr;
        return key;
    }
    // The key at the path, made as needed; `created` tells whether any was.
    Key& make(const std::vector<std::string>& path, bool& created) {
        Key* key = this;
        for (const auto& part : path) {
            Key* next = key->child(part);
            if (!next) {
                key->subkeys.push_back(Key{part, {}, {}});
                next = &key->subkeys.back();
                created = true;
            }
            key = next;
        }
        return *key;
    }
};

// Names and texts are stored between double quotes; control characters,
// '"' and '%' are written as %XX so every entry stays on one line.
std::string encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '%') {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void serialize(const Key& key, const std::string& path, std::ostringstream& out) {
    if (!path.empty()) {
        out << '[' << encode(path) << "]\n";
        for (const auto& [name, value] : key.values) {
            out << (name.empty() ? std::string("@") : '"' + encode(name) + '"') << '=';
            if (value.type == RegistryType::String)
                out << "sz:\"" << encode(value.text) << "\"\n";
            else
                out << "dword:" << value.number << '\n';
        }
    }
    for (const auto& sub : key.subkeys)
        serialize(sub, path.empty() ? sub.name : path + '\\' + sub.name, out);
}

// One value line: `@=sz:"text"`, `"name"=sz:"text"` or `"name"=dword:42`.
std::optional<std::pair<std::string, RegistryValue>> parseValue(const std::string& line) {
    std::string name;
    std::size_t rest;
    if (line.rfind("@=", 0) == 0) {
        rest = 2;
    } else if (line.size() > 1 && line[0] == '"') {
        auto close = line.find('"', 1);
        if (close == std::string::npos || line.compare(close + 1, 1, "=") != 0)
            return std::nullopt;
        name = decode(line.substr(1, close - 1));
        rest = close + 2;
    } else {
        return std::nullopt;
    }
    std::string data = line.substr(rest);
    if (data.rfind("sz:\"", 0) == 0 && data.size() >= 5 && data.back() == '"')
        return std::pair{name, RegistryValue::string(decode(data.substr(4, data.size() - 5)))};
    std::uint32_t number = 0;
    if (data.rfind("dword:", 0) == 0 &&
        std::from_chars(data.data() + 6, data.data() + data.size(), number).ptr == data.data() + data.size())
        return std::pair{name, RegistryValue::dword(number)};
    return std::nullopt;
}

Key parse(std::istream& in) {
    Key root;
    Key* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            bool created = false;
            current = &root.make(components(decode(line.substr(1, line.size() - 2))), created);
        } else if (current) {
            if (auto entry = parseValue(line))
                current->values.push_back(std::move(*entry));
        }
    }
    return root;
}

// Locks the root's lock file for the life of the object.
class RootLock {
public:
    RootLock(const std::string& file, bool exclusive) {
        m_fd = ::open((file + ".lock").c_str(), exclusive ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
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
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The root as stored; nothing when the file exists but cannot be read, so a
// writer never replaces a root it could not load by an empty one.
std::optional<Key> load(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<Key>(Key{}) : std::nullopt;
    std::string text;
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::istringstream in(text);
    return parse(in);
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        auto n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool save(const std::string& file, const Key& root) {
    std::ostringstream out;
    out << "; Kerf registry root " << file.substr(file.rfind('/') + 1) << '\n';
    serialize(root, "", out);
    std::string temporary = file + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, out.str()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    std::string folder = file.substr(0, file.rfind('/'));
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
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

std::optional<Key> readRoot(const std::string& file) {
    RootLock lock(file, false);
    return load(file);
}

} // namespace

std::string registryFolder() {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "/";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/kerf/registry";
}

Registry::Registry(RegistryRoot root) : m_file(registryFolder() + "/" + rootFileName(root) + ".txt") {}

std::optional<RegistryValue> Registry::value(const std::string& keyPath, const std::string& name) const {
    auto root = readRoot(m_file);
    Key* key = root ? root->find(components(keyPath)) : nullptr;
    if (!key)
        return std::nullopt;
    for (const auto& [valueName, value] : key->values)
        if (sameName(valueName, name))
            return value;
    return std::nullopt;
}

bool Registry::keyExists(const std::string& keyPath) const {
    auto root = readRoot(m_file);
    return root && root->find(components(keyPath));
}

std::vector<std::string> Registry::subkeyNames(const std::string& keyPath) const {
    std::vector<std::string> names;
    auto root = readRoot(m_file);
    if (Key* key = root ? root->find(components(keyPath)) : nullptr)
        for (const auto& sub : key->subkeys)
            names.push_back(sub.name);
    return names;
}

std::vector<std::string> Registry::valueNames(const std::string& keyPath) const {
    std::vector<std::string> names;
    auto root = readRoot(m_file);
    if (Key* key = root ? root->find(components(keyPath)) : nullptr)
        for (const auto& entry : key->values)
            names.push_back(entry.first);
    return names;
}

RegistryWrite Registry::setValue(const std::string& keyPath, const std::string& name, const RegistryValue& value) {
    auto path = components(keyPath);
    if (path.empty() || !makeFolders(m_file.substr(0, m_file.rfind('/'))))
        return RegistryWrite::KeyNotCreated;
    RootLock lock(m_file, true);
    if (!lock.held())
        return RegistryWrite::KeyNotCreated;
    auto root = load(m_file);
    if (!root)
        return RegistryWrite::KeyNotCreated;
    bool created = false;
    Key& key = root->make(path, created);
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const auto& entry) { return sameName(entry.first, name); });
    if (it != key.values.end())
        it->second = value;
    else
        key.values.emplace_back(name, value);
    if (!save(m_file, *root))
        return created ? RegistryWrite::KeyNotCreated : RegistryWrite::ValueNotStored;
    return RegistryWrite::Done;
}

bool Registry::eraseKey(const std::string& keyPath) {
    auto path = components(keyPath);
    if (path.empty())
        return false;
    std::string last = path.back();
    path.pop_back();
    RootLock lock(m_file, true);
    if (!lock.held())
        return false;
    auto root = load(m_file);
    Key* parent = root ? root->find(path) : nullptr;
    Key* key = parent ? parent->child(last) : nullptr;
    if (!key)
        return false;
    // The subtree goes in one atomic rewrite, so a crash never leaves it half erased.
    parent->subkeys.erase(parent->subkeys.begin() + (key - parent->subkeys.data()));
    return save(m_file, *root);
}

} // namespace platform
