// Small text utilities of the settings and user-interface code. Texts are ANSI bytes; all
// functions are pure.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Replaces every occurrence of pattern by replacement, scanning from left to right and going on
// after each inserted replacement, so it ends even when the replacement holds the pattern. An
// empty pattern leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

// Whether a text may name a zone: not empty, not only spaces, and none of : ; , \ " / ? * > < | [
// ] ^ =.
bool IsValidName(std::string_view text);

// Whether the text begins or ends with a blank.
bool HasOuterBlanks(std::string_view text);

// Whether a name may name a zone: IsValidName, and also no control byte and no dot or blank at
// either end (the name becomes a folder of the index folder, and is typed again in commands).
bool IsValidZoneName(std::string_view name);

// The path in double quotes when it holds a space (for command lines), otherwise as it is.
std::string QuoteIfSpaced(std::string_view path);

// When separator occurs in text: returns the part before its first occurrence and removes that
// part and the separator from text. Otherwise returns "" and leaves text as it is.
std::string CutBefore(std::string& text, std::string_view separator);

}  // namespace qx
