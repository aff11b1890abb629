/*
 * Maps errno values onto the file error codes of the conventions and turns either kind of code
 * into a FileError whose message is the French text for that code. conventionCode folds several
 * errno values into each code. fileErrorCode and throwFileError fall back to the raw errno when no
 * code applies.
 */
#include "FileError.h"

#include <cerrno>

namespace platform {

// The message comes from the code, so a code outside the table gets the generic "Erreur E/S" text
// with its number.
FileError::FileError(int code, std::string path)
    : UserError(fileErrorText(code)), m_code(code), m_path(std::move(path)) {}

FileError::FileError(int code, const std::string& text, std::string path)
    : UserError(text), m_code(code), m_path(std::move(path)) {}

std::string fileErrorText(int code) {
    switch (code) {
    case 2: return "Fichier introuvable";
    case 3: return "Nom de fichier incorrect";
    case 4: return "Trop de fichiers ouverts";
    case 5: return "Accès au fichier refusé";
    case 100: return "Lecture au-delà de la fin de fichier";
    case 101: return "Disque plein";
    case 106: return "Saisie numérique incorrecte";
    default: return "Erreur E/S " + std::to_string(code);
    }
}

namespace {

// 0 for an errno that has no code of its own in the conventions.
int conventionCode(int err) {
    // Several errno values share one code: EROFS and EISDIR both become 5, for example.
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    default: return 0;
    }
}

} // namespace

int fileErrorCode(int err) {
    int code = conventionCode(err);
    // ENOENT gives 2, for example, while ELOOP is not in the table and stays its own number.
    return code != 0 ? code : err;
}

void throwFileError(int err, const std::string& path) {
    int code = conventionCode(err);
    if (code != 0)
        throw FileError(code, path);
    // The text is built here from err rather than looked up with fileErrorText. On Linux, EIO is
    // 5, which the table would show as access denied.
    throw FileError(err, "Erreur E/S " + std::to_string(err), path);
}

} // namespace platform
