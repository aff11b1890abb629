#pragma once

#include "RegistryValue.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The six predefined roots, numbered as the programs select them.
enum class RegistryRoot { ClassesRoot = 1, LocalMachine, CurrentUser, Users, CurrentConfig, DynData };

// An emulated registry root: keys holding typed values, the empty value name
// standing for the key's default value, key and value names matched without
// regard to case. A key path is relative to the root, "\"-separated; a leading
// "\" means the same.
//
// The root lives in one text file under registryFolder(). Every call opens,
// acts and closes: readers take a shared lock, writers an exclusive one and
// replace the file by a new one renamed over it, so two running programs
// never see or leave a half-written root and no update is lost. A write
// changes only the lines of what it changes: comments, lines of other tools
// and CRLF line ends stay as they were.
class Registry {
public:
    // A root beyond this size is no settings file: it reads as empty and the
    // next write sets it aside.
    static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

    explicit Registry(RegistryRoot root);

    // Nothing when the key or the value is absent or the root cannot be read. A root
    // may be reached through a link; it is read whatever its line ends (LF, CRLF, CR)
    // and with or without a UTF-8 byte-order mark.
    std::optional<RegistryValue> value(const std::string& keyPath, const std::string& name) const;
    bool keyExists(const std::string& keyPath) const;
    // Names as first written, in the order they were added.
    std::vector<std::string> subkeyNames(const std::string& keyPath) const;
    std::vector<std::string> valueNames(const std::string& keyPath) const;

    // Creates every missing key on the path, then stores the value. Throws UserError
    // "Echec à la création de la clé <path>" when a key cannot be made, or "Echec à la
    // définition des données pour '<name>'" when the value cannot be stored. When the
    // root's file could not be read (no regular file, over kMaxBytes, NUL bytes, a
    // read error), the value is stored in a new root all the same and the old file is
    // kept under setAsideFile(): a notice, not a failure.
    void setValue(const std::string& keyPath, const std::string& name, const RegistryValue& value);
    // Deletes the key with all its subkeys, depth first; false when it is absent or
    // its root cannot be read. Throws FileError when the root cannot be rewritten.
    bool eraseKey(const std::string& keyPath);

    const std::string& file() const { return m_file; }
    // Where the last setValue kept a root it could not parse; empty when it did not.
    const std::string& setAsideFile() const { return m_setAside; }
    // What the user is told of it, in French; empty when nothing was set aside.
    std::string setAsideNotice() const;

private:
    std::string m_file;
    std::string m_setAside;
};

// $XDG_CONFIG_HOME/kerf/registry, or ~/.config/kerf/registry, read at each call.
std::string registryFolder();

} // namespace platform
