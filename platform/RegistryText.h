#pragma once

// The text form of an emulated registry root: key headers and value lines,
// kept line by line so that a rewrite touches only what changed.

#include "Paths.h"
#include "RegistryValue.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace platform::registrytext {

// The names of a "\"-separated key path, empty names skipped.
std::vector<std::string> components(const std::string& keyPath);

struct StoredValue {
    std::string name;
    RegistryValue value;
    std::size_t line;
};

// A key with its subkeys. Roots may nest keys hundreds of thousands deep and
// hold as many side by side: nothing here recurses, and a key with many
// subkeys finds them through an index.
struct Key {
    std::string name;
    std::vector<StoredValue> values;
    std::vector<std::size_t> headers; // the lines "[path]" that name this key
    std::vector<Key> subkeys;

    explicit Key(std::string keyName = {}) : name(std::move(keyName)) {}
    Key(Key&&) noexcept = default;
    Key& operator=(Key&&) noexcept = default;
    ~Key();

    Key* child(const std::string& childName);
    Key* find(const std::vector<std::string>& path);
    // The key at the path, made as needed.
    Key& make(const std::vector<std::string>& path);
    // The lines of this key and its subkeys that the store understood.
    std::vector<std::size_t> lines() const;

private:
    // Lower-case name to position in subkeys, once there are many.
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> m_index;
};

// Names and texts are stored between double quotes; control characters,
// '"' and '%' are written as %XX so every entry stays on one line.
std::string encode(const std::string& text);
std::string decode(const std::string& text);
std::string headerLine(const std::string& path);
std::string valueLine(const std::string& name, const RegistryValue& value);
// One value line: `@=sz:"text"`, `"name"=sz:"text"` or `"name"=dword:42`.
std::optional<std::pair<std::string, RegistryValue>> parseValue(const std::string& line);

// A root as the lines of its file, each with its own line end (LF, CRLF or CR
// alone), and the keys read from them. A rewrite changes only the lines of what
// changed, so comments, lines the store does not understand, line ends and a
// leading byte-order mark stay as they were.
struct RootText {
    std::string byteOrderMark;
    std::vector<std::string> lines;
    Key tree;
    // Cannot be kept as text (NUL bytes: UTF-16, binary), or could not be read at all.
    bool unparseable = false;

    static RootText parse(const std::string& text);
    static RootText unusable() {
        RootText root;
        root.unparseable = true;
        return root;
    }

    std::string body(std::size_t i) const;
    // The line end the file already uses, so that added lines match it.
    std::string lineEnd() const;
    void replace(std::size_t i, const std::string& text) { lines[i] = text + lines[i].substr(body(i).size()); }
    void insert(std::size_t at, const std::vector<std::string>& texts);
    void erase(std::vector<std::size_t> gone);
    std::string text() const;
};

} // namespace platform::registrytext
