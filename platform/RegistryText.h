#pragma once

// The text form of an emulated registry root: key headers and value lines,
// kept line by line so that a rewrite touches only what changed.

#include "Paths.h"
#include "RegistryValue.h"

#include <algorithm>
#include <cstddef>
#include <optional>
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

struct Key {
    std::string name;
    std::vector<StoredValue> values;
    std::vector<std::size_t> headers; // the lines "[path]" that name this key
    std::vector<Key> subkeys;

    Key* child(const std::string& childName) {
        auto it = std::find_if(subkeys.begin(), subkeys.end(), [&](const Key& k) { return equalsNoCase(k.name, childName); });
        return it == subkeys.end() ? nullptr : &*it;
    }
    Key* find(const std::vector<std::string>& path) {
        Key* key = this;
        for (const auto& part : path)
            if (!(key = key->child(part)))
                return nullptr;
        return key;
    }
    // The key at the path, made as needed.
    Key& make(const std::vector<std::string>& path) {
        Key* key = this;
        for (const auto& part : path) {
            Key* next = key->child(part);
            if (!next) {
                key->subkeys.push_back(Key{part, {}, {}, {}});
                next = &key->subkeys.back();
            }
            key = next;
        }
        return *key;
    }
    // The lines of this key and its subkeys that the store understood.
    void collectLines(std::vector<std::size_t>& lines) const {
        lines.insert(lines.end(), headers.begin(), headers.end());
        for (const auto& value : values)
            lines.push_back(value.line);
        for (const auto& sub : subkeys)
            sub.collectLines(lines);
    }
};

// Names and texts are stored between double quotes; control characters,
// '"' and '%' are written as %XX so every entry stays on one line.
std::string encode(const std::string& text);
std::string decode(const std::string& text);
std::string headerLine(const std::string& path);
std::string valueLine(const std::string& name, const RegistryValue& value);
// One value line: `@=sz:"text"`, `"name"=sz:"text"` or `"name"=dword:42`.
std::optional<std::pair<std::string, RegistryValue>> parseValue(const std::string& line);

// A root as the lines of its file, each with its own line end, and the keys
// read from them. A rewrite changes only the lines of what changed, so
// comments, lines the store does not understand and CRLF ends stay as they were.
struct RootText {
    std::vector<std::string> lines;
    Key tree;
    // Holds NUL bytes (UTF-16, binary): no line of it can be kept as text.
    bool unparseable = false;

    static RootText parse(const std::string& text) {
        RootText root;
        if (text.find('\0') != std::string::npos) {
            root.unparseable = true;
            return root;
        }
        Key* current = nullptr;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            root.lines.push_back(text.substr(at, end - at));
            at = end;
            const std::string body = root.body(root.lines.size() - 1);
            if (body.size() >= 2 && body.front() == '[' && body.back() == ']') {
                current = &root.tree.make(components(decode(body.substr(1, body.size() - 2))));
                current->headers.push_back(root.lines.size() - 1);
            } else if (current) {
                if (auto entry = parseValue(body))
                    current->values.push_back({entry->first, entry->second, root.lines.size() - 1});
            }
        }
        return root;
    }

    std::string body(std::size_t i) const {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    // The line end the file already uses, so that added lines match it.
    std::string lineEnd() const {
        for (const auto& line : lines)
            if (line.ends_with('\n'))
                return line.ends_with("\r\n") ? "\r\n" : "\n";
        return "\n";
    }
    void replace(std::size_t i, const std::string& text) {
        lines[i] = text + lines[i].substr(body(i).size());
    }
    void insert(std::size_t at, const std::vector<std::string>& texts) {
        const std::string end = lineEnd();
        if (at > 0 && !lines[at - 1].ends_with('\n'))
            lines[at - 1] += end;
        std::vector<std::string> added;
        for (const auto& text : texts)
            added.push_back(text + end);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    }
    void erase(std::vector<std::size_t> gone) {
        std::sort(gone.begin(), gone.end());
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!std::binary_search(gone.begin(), gone.end(), i))
                kept.push_back(std::move(lines[i]));
        lines = std::move(kept);
    }
    std::string text() const {
        std::string all;
        for (const auto& line : lines)
            all += line;
        return all;
    }
};

} // namespace platform::registrytext
