#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// An error whose text is what the user reads, in French.
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed file operation, carrying the system error code of the conventions
// (2 not found, 3 bad name, 4 too many files, 5 access denied, 101 disk full ...).
class FileError : public UserError {
public:
    FileError(int code, std::string path);
    FileError(int code, const std::string& text, std::string path);
    int code() const { return m_code; }
    const std::string& path() const { return m_path; }

private:
    int m_code;
    std::string m_path;
};

// The French text of a file error code, as the windowed programs show it.
std::string fileErrorText(int code);

// The code of the conventions for an errno value; an errno without one keeps its number.
int fileErrorCode(int err);

// Throws the file error of an errno value: the text of its code, or
// "Erreur E/S <errno>" when it has none.
[[noreturn]] void throwFileError(int err, const std::string& path);

} // namespace platform
