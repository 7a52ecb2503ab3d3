// The stream buffer over a FILE*, and whole reads and writes of files.
#include "platform/sys/stdio_buf.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>

namespace sys {

// C requires a flush or a seek between output and input on one stream.
void StdioBuf::prepare(Last next) {
  if (last_ != Last::None && last_ != next) fseeko(file_, 0, SEEK_CUR);
  last_ = next;
}

StdioBuf::int_type StdioBuf::underflow() {
  prepare(Last::Read);
  int c = getc(file_);
  if (c == EOF) return traits_type::eof();
  ungetc(c, file_);
  // Going through char keeps byte 0xFF apart from the end of the stream: it comes out as 255, not
  // -1.
  return traits_type::to_int_type(static_cast<char>(c));
}

// Overridden because no get area is set: the base version would call underflow() and then advance
// a pointer that is not there.
StdioBuf::int_type StdioBuf::uflow() {
  prepare(Last::Read);
  int c = getc(file_);
  return c == EOF ? traits_type::eof() : traits_type::to_int_type(static_cast<char>(c));
}

StdioBuf::int_type StdioBuf::pbackfail(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    // unget(): step back over the character last read.
    if (fseeko(file_, -1, SEEK_CUR) != 0) return traits_type::eof();
    last_ = Last::None;
    // c is eof here, and returning it would report failure.
    return traits_type::not_eof(c);
  }
  prepare(Last::Read);
  return ungetc(static_cast<unsigned char>(traits_type::to_char_type(c)), file_) == EOF ? traits_type::eof() : c;
}

std::streamsize StdioBuf::xsgetn(char* s, std::streamsize n) {
  prepare(Last::Read);
  return static_cast<std::streamsize>(fread(s, 1, static_cast<size_t>(n), file_));
}

// 0 promises nothing; -1 would claim the end of the stream.
std::streamsize StdioBuf::showmanyc() { return 0; }

StdioBuf::int_type StdioBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  prepare(Last::Write);
  return putc(static_cast<unsigned char>(traits_type::to_char_type(c)), file_) == EOF ? traits_type::eof() : c;
}

std::streamsize StdioBuf::xsputn(const char* s, std::streamsize n) {
  prepare(Last::Write);
  return static_cast<std::streamsize>(fwrite(s, 1, static_cast<size_t>(n), file_));
}

StdioBuf::pos_type StdioBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) {
  int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::end ? SEEK_END : SEEK_CUR;
  // Asking where we stand must not disturb a pending switch of direction.
  if (!(off == 0 && whence == SEEK_CUR)) {
    if (fseeko(file_, static_cast<off_t>(off), whence) != 0) return pos_type(off_type(-1));
    // The seek itself satisfies the rule in prepare(), so either direction may follow.
    last_ = Last::None;
  }
  off_t at = ftello(file_);
  return at < 0 ? pos_type(off_type(-1)) : pos_type(static_cast<off_type>(at));
}

StdioBuf::pos_type StdioBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

int StdioBuf::sync() { return fflush(file_) == 0 ? 0 : -1; }

long long StreamLength(FILE* file) {
  clearerr(file);
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return ftello(file);
}

std::string ReadWholeStream(FILE* file) {
  std::string bytes;
  const long long size = StreamLength(file);
  if (size < 0) {
    // A pipe or terminal: no length to tell, read up to its end.
    clearerr(file);
    // One below the limit, because ReadStreamRest reads up to most + 1 bytes.
    return ReadStreamRest(file, bytes.max_size() - 1);
  }
  if (size > 0) bytes.resize(static_cast<size_t>(size));
  // StreamLength left the stream at its end.
  rewind(file);
  // Cuts the string to what fread delivered, which is less when the file shrank or a read failed.
  bytes.resize(fread(&bytes[0], 1, bytes.size(), file));
  return bytes;
}

int WriteAllAt(int fd, const std::string& bytes, off_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    // pwrite may write only a part, and it leaves the descriptor's own offset alone. With 10 bytes
    // for offset 100, a first write of 4 is followed by one of 6 at 104.
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno; EIO stands in for it and keeps the loop from spinning.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::string ReadStreamRest(FILE* file, size_t most) {
  std::string bytes;
  char block[65536];
  size_t n;
  // With most = 65536 the first read can take a full block, the second then asks for just 1 byte,
  // and a size of 65537 ends the loop.
  while (bytes.size() <= most && (n = fread(block, 1, std::min(sizeof block, most + 1 - bytes.size()), file)) > 0)
    bytes.append(block, n);
  return bytes;
}

}  // namespace sys
