// Prints the record tree of an item stream: every item of every record in
// index order with its type, offset and value.
#pragma once

#include <ostream>
#include <string>

// Writes the tree of the stream held in bytes to out. A model file's magic
// is recognised and named; a string item that is itself a settings text is
// printed as its own tree. Damage throws the reader's error, after what
// could be printed; bytes that are neither a model file nor an item stream
// throw "not a model file: " and the reader's error.
void DumpItemStream(const std::string& bytes, std::ostream& out);
