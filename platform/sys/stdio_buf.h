// StdioBuf: a std::streambuf over a run-time file stream (FILE*), so that
// standard streams can read and write a file the caller keeps open; and the
// reading of such a file whole; writing a descriptor whole and syncing a
// folder.
#pragma once

#include <cstdio>
#include <streambuf>
#include <string>
#include <sys/types.h>

namespace sys {

// Reads and writes go straight to the FILE* (which does its own buffering),
// so the FILE* always stands where the stream's last operation stopped: after
// the stream is destroyed, the caller's FILE* is open and positioned there.
// The buffer does not own the FILE*. Seeking works from the start, the
// current position and the end; switching between reading and writing
// repositions the FILE* as the C library requires.
class StdioBuf : public std::streambuf {
 public:
  explicit StdioBuf(FILE* file) : file_(file) {}
  FILE* file() const { return file_; }

 protected:
  int_type underflow() override;
  int_type uflow() override;
  int_type pbackfail(int_type c) override;
  std::streamsize xsgetn(char* s, std::streamsize n) override;
  std::streamsize showmanyc() override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
  int sync() override;

 private:
  enum class Last { None, Read, Write };
  void prepare(Last next);

  FILE* file_;
  Last last_ = Last::None;
};

// The length of the file in bytes, -1 when it cannot be told.
long long StreamLength(FILE* file);
// The whole content of the file, from its start (a stream that cannot seek,
// such as a pipe, from where it stands to its end): as much as could be
// read (ferror tells whether a read failed). Throws std::bad_alloc (or
// std::length_error) when the file is too large to hold in memory.
std::string ReadWholeStream(FILE* file);
// The rest of the stream, from where it stands to its end, without seeking
// (so a pipe, terminal or device reads as well as a file), but no more than
// `most` bytes and one: a result longer than `most` says that the stream
// goes on past it, however far (an endless one included). As much as could
// be read; ferror tells whether a read failed.
std::string ReadStreamRest(FILE* file, size_t most);

// Writes all of bytes to the descriptor from offset `at`; 0 or the errno of
// the failure.
int WriteAllAt(int fd, const std::string& bytes, off_t at);
// Syncs a folder's entries to disk (a file made or renamed in it), as far
// as it can; empty is the current folder.
void SyncFolder(const std::string& folder);

}  // namespace sys
