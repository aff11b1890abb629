#pragma once

#include <string>
#include <string_view>

namespace platform {

bool isValidUtf8(const std::string& text);
// Text from a file that may have been written on Windows: kept when it is
// UTF-8 already, otherwise read as Windows-1252.
std::string foreignToUtf8(const std::string& text);
// Text saved as UTF-16 (the bytes after its byte-order mark) in UTF-8; a lone
// surrogate becomes U+FFFD and an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string trimmed(std::string_view text);
// ASCII letters lowered, every other byte kept: keys matched without regard to case.
std::string lowerCase(std::string text);

// True when the text holds a NUL, another control character of either range
// or DEL: no file name the programs use is made of such characters.
bool hasControlCharacter(const std::string& text);
// The text with every control character, and every byte that is not UTF-8,
// written out as \xHH: a name from outside shown on a terminal must not be
// able to move the cursor, recolour it or retitle it.
std::string visibleText(const std::string& text);

} // namespace platform
