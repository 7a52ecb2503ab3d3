// The native model file: the magic that opens it, and how a document's file
// is told from plain equation text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The 13 bytes that open a native model file: 0x01 and "QuorvelModel".
inline constexpr std::size_t kModelMagicSize = 13;
extern const char kModelMagic[kModelMagicSize + 1];

// Reads the first 13 bytes of the file (from its current position) and
// whether they are the magic; a shorter file does not match.
bool ReadModelMagic(FILE* file);

// The whole content of the file, from its start.
std::string ReadWholeStream(FILE* file);
