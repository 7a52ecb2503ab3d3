// How the application takes a regional separator for its number locale.
#pragma once

#include <string>

// The separator character of a regional setting's text: its first byte, when
// the text is one to three bytes long and starts with an ASCII character.
// False (nothing taken) for an empty or longer text or a multi-byte
// character, which counts as a failed read.
bool TakeRegionalSeparator(const std::string& text, char& separator);
