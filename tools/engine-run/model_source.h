#pragma once
// The equation text engine-run runs: where it comes from and how its messages
// name a place in it.
#include <string>

// The equation text that engine-run runs, with the name its messages give
// it: the file's path, or "<stdin>" for standard input.
struct model_source {
    std::string name;
    std::string text;
};

// Reads PATH whole, or for "-" standard input from where it stands to its
// end, whatever it is (file, pipe, terminal, device). A PATH that is not a
// readable regular file (a folder, FIFO, device, missing file) is refused
// without waiting on it; so is an input longer than 16 MiB, the longest
// model text, and a native model file, which is no equation text. Throws
// xerr "NAME: cannot read: REASON" or "NAME: ... model file ...".
model_source read_model_source(const std::string& path);

// "NAME:LINE:COLUMN" of a byte offset into the text, both counted from 1
// as editors count them; an offset past the end names the end.
std::string source_location(const model_source& source, int offset);
