/*
 * Turns a registry root's text into a Key tree and back without losing any line. RootText::parse
 * splits the text into lines that keep their own ends. Each header line finds or makes its key
 * through Key::make, and each value line that parseValue accepts is stored on the latest header's
 * key with its line index. insert and erase change only lines, leaving tree's indices for the
 * caller to adjust, and text() joins the mark and the lines again.
 */
#include "RegistryText.h"

#include "Text.h"

#include <charconv>

namespace platform::registrytext {

// The added final separator flushes the last name. A leading, trailing or doubled separator adds
// nothing, and an empty path means the key itself.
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

std::string encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Only these bytes become uppercase %XX. Bytes from 0x80 up pass through, so UTF-8 is
        // kept, and '%' itself becomes %25 so that decode can tell it from an escape.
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
        // A '%' is decoded only when two hex digits of either case follow; otherwise it is copied
        // as it is.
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

std::string headerLine(const std::string& path) { return '[' + encode(path) + ']'; }

std::string valueLine(const std::string& name, const RegistryValue& value) {
    // An empty name, the default value, is written as @: e.g. @=dword:42.
    std::string line = (name.empty() ? std::string("@") : '"' + encode(name) + '"') + '=';
    if (value.type == RegistryType::String)
        return line + "sz:\"" + encode(value.text) + '"';
    return line + "dword:" + std::to_string(value.number);
}

std::optional<std::pair<std::string, RegistryValue>> parseValue(const std::string& line) {
    std::string name;
    std::size_t rest;
    if (line.rfind("@=", 0) == 0) {
        rest = 2;
    } else if (line.size() > 1 && line[0] == '"') {
        // encode escapes every '"' inside a name, so the first one after the opening quote closes
        // it.
        auto close = line.find('"', 1);
        if (close == std::string::npos || line.compare(close + 1, 1, "=") != 0)
            return std::nullopt;
        name = decode(line.substr(1, close - 1));
        rest = close + 2;
    } else {
        return std::nullopt;
    }
    std::string data = line.substr(rest);
    // sz:"" is the shortest string value, at five characters. What lies between the fourth
    // character and the last quote is decoded.
    if (data.rfind("sz:\"", 0) == 0 && data.size() >= 5 && data.back() == '"')
        return std::pair{name, RegistryValue::string(decode(data.substr(4, data.size() - 5)))};
    std::uint32_t number = 0;
    // Decimal digits must run to the line's end; any trailing text rejects the line.
    if (data.rfind("dword:", 0) == 0 &&
        std::from_chars(data.data() + 6, data.data() + data.size(), number).ptr == data.data() + data.size())
        return std::pair{name, RegistryValue::dword(number)};
    return std::nullopt;
}

namespace {

constexpr std::size_t kIndexFrom = 16;

bool endsLine(const std::string& line) {
    return line.ends_with('\n') || line.ends_with('\r');
}

} // namespace

// Subkeys are taken apart one level at a time: a default destructor would go
// as deep as the keys nest, and overflow the stack.
Key::~Key() {
    std::vector<Key> pending = std::move(subkeys);
    while (!pending.empty()) {
        // Each popped key hands its subkeys to pending before it is destroyed, so its own
        // destructor finds none. pending grows with the breadth of the tree, not its depth.
        Key last = std::move(pending.back());
        pending.pop_back();
        for (auto& sub : last.subkeys)
            pending.push_back(std::move(sub));
        last.subkeys.clear();
    }
}

Key* Key::child(const std::string& childName) {
    // The pointer is into the parent's subkeys vector and is valid only until that vector gets
    // another subkey.
    if (m_index) {
        auto found = m_index->find(lowerCase(childName));
        return found == m_index->end() ? nullptr : &subkeys[found->second];
    }
    auto it = std::find_if(subkeys.begin(), subkeys.end(), [&](const Key& k) { return equalsNoCase(k.name, childName); });
    return it == subkeys.end() ? nullptr : &*it;
}

Key* Key::find(const std::vector<std::string>& path) {
    Key* key = this;
    for (const auto& part : path)
        if (!(key = key->child(part)))
            return nullptr;
    return key;
}

Key& Key::make(const std::vector<std::string>& path) {
    Key* key = this;
    for (const auto& part : path) {
        Key* next = key->child(part);
        if (!next) {
            key->subkeys.emplace_back(part);
            // New keys are appended, so indexed positions hold. Adding the 16th subkey builds the
            // index over all 16 at once.
            if (key->m_index)
                key->m_index->emplace(lowerCase(part), key->subkeys.size() - 1);
            else if (key->subkeys.size() >= kIndexFrom) {
                key->m_index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                for (std::size_t i = 0; i < key->subkeys.size(); ++i)
                    key->m_index->emplace(lowerCase(key->subkeys[i].name), i);
            }
            next = &key->subkeys.back();
        }
        key = next;
    }
    return *key;
}

std::vector<std::size_t> Key::lines() const {
    std::vector<std::size_t> found;
    // Uses an explicit stack instead of recursion, and the indices come out unsorted.
    std::vector<const Key*> pending{this};
    while (!pending.empty()) {
        const Key* key = pending.back();
        pending.pop_back();
        found.insert(found.end(), key->headers.begin(), key->headers.end());
        for (const auto& value : key->values)
            found.push_back(value.line);
        for (const auto& sub : key->subkeys)
            pending.push_back(&sub);
    }
    return found;
}

RootText RootText::parse(const std::string& text) {
    RootText root;
    if (text.find('\0') != std::string::npos)
        return unusable();
    std::size_t at = 0;
    if (text.starts_with("\xEF\xBB\xBF")) {
        root.byteOrderMark = text.substr(0, 3);
        at = 3;
    }
    Key* current = nullptr;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        // CRLF is one line end, and a lone CR or LF is another; a last line may have none. E.g.
        // a\r\nb\rc gives lines of 3, 2 and 1 bytes.
        end = end == std::string::npos ? text.size() : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        root.lines.push_back(text.substr(at, end - at));
        at = end;
        const std::string body = root.body(root.lines.size() - 1);
        if (body.size() >= 2 && body.front() == '[' && body.back() == ']') {
            // Headers naming one key in any case merge into one Key that lists each header line;
            // "[]" names the tree itself.
            current = &root.tree.make(components(decode(body.substr(1, body.size() - 2))));
            current->headers.push_back(root.lines.size() - 1);
        } else if (current) {
            if (auto entry = parseValue(body))
                current->values.push_back({entry->first, entry->second, root.lines.size() - 1});
        }
    }
    return root;
}

std::string RootText::body(std::size_t i) const {
    std::string line = lines[i];
    if (line.ends_with('\n'))
        line.pop_back();
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

std::string RootText::lineEnd() const {
    // The first line that has an end decides; with none, LF is used.
    for (const auto& line : lines) {
        if (line.ends_with("\r\n"))
            return "\r\n";
        if (endsLine(line))
            return std::string(1, line.back());
    }
    return "\n";
}

void RootText::insert(std::size_t at, const std::vector<std::string>& texts) {
    const std::string end = lineEnd();
    // A last line without an end gets one first, or the first inserted line would join it.
    if (at > 0 && !endsLine(lines[at - 1]))
        lines[at - 1] += end;
    std::vector<std::string> added;
    for (const auto& text : texts)
        added.push_back(text + end);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

void RootText::erase(std::vector<std::size_t> gone) {
    // Repeated or out-of-range indices have no effect.
    std::sort(gone.begin(), gone.end());
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!std::binary_search(gone.begin(), gone.end(), i))
            kept.push_back(std::move(lines[i]));
    lines = std::move(kept);
}

std::string RootText::text() const {
    // For an unchanged parsed root, this rebuilds the parsed text byte for byte.
    std::string all = byteOrderMark;
    for (const auto& line : lines)
        all += line;
    return all;
}

} // namespace platform::registrytext
