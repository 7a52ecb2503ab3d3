// itemdump FILE: prints the record tree of a model file, a settings text or
// any other item stream. A damaged file prints what could be read, then the
// error, and exits 1; so does a tree that could not be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "desktop/document/file/model_file.h"
#include "platform/sys/shared_file.h"
#include "platform/sys/stdio_buf.h"
#include "tools/itemdump/item_dump.h"

namespace {

const char kUsage[] = "usage: itemdump [--] FILE\n";
const char kHelp[] =
    "Prints the record tree of FILE: a native model file, a settings text or any\n"
    "other item stream. Each item shows its id, type, offset and value; nested\n"
    "records are indented, strings escaped, an offset already shown is marked\n"
    "(shared), and a settings text inside a string is printed as its own tree.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --          ends the options: a FILE named like one follows\n"
    "\n"
    "Exit status: 0 the whole tree was printed; 1 FILE could not be read, is not\n"
    "a model file or item stream, is damaged (the tree up to the damage is\n"
    "printed first) or the tree could not be written; 2 a wrong command line.\n";

int Fail(const std::string& message) {
  std::cerr << "itemdump: " << message << '\n';
  return 1;
}

// Standard output flushed and closed: whether everything written arrived.
bool OutputWritten() {
  std::cout.flush();
  const bool written = static_cast<bool>(std::cout);
  return std::fclose(stdout) == 0 && written;
}

int WriteError() { return Fail(std::string("write error: ") + std::strerror(errno ? errno : EIO)); }

// The command line as GNU tools read it: -h or --help, --version, one FILE;
// "--" ends the options.
struct CommandLine {
  bool help = false;
  bool version = false;
  std::string file;
  std::string error;  // a command line that does not fit
};

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine c;
  bool options = true;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (options && word == "--") {
      options = false;
    } else if (options && (word == "-h" || word == "--help")) {
      c.help = true;
      return c;
    } else if (options && word == "--version") {
      c.version = true;
      return c;
    } else if (options && word.size() > 1 && word[0] == '-') {
      c.error = "unrecognized option '" + word + "'";
      return c;
    } else if (++files == 1) {
      c.file = word;
    } else {
      c.error = "unexpected argument '" + word + "'";
      return c;
    }
  }
  if (files == 0) c.error = "no file given";
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = ParseCommandLine(argc, argv);
  if (command.help || command.version) {
    if (command.help)
      std::cout << kUsage << '\n' << kHelp;
    else
      std::cout << "itemdump (Quorvel) " << QUORVEL_VERSION << '\n';
    return OutputWritten() ? 0 : WriteError();
  }
  if (!command.error.empty()) {
    std::cerr << "itemdump: " << command.error << '\n' << kUsage << "Try 'itemdump --help' for more information.\n";
    return 2;
  }
  const std::string& word = command.file;
  // A folder, FIFO or device is refused at once, never waited on.
  sys::SharedFile file = sys::SharedFile::OpenForReading(word, sys::ShareMode::DenyNone);
  if (!file) return Fail(word + ": cannot read: " + (errno == EINVAL ? "not a regular file" : std::strerror(errno)));
  std::string bytes;
  try {
    bytes = sys::ReadWholeStream(file.get());
  } catch (const std::exception&) {  // too large to hold in memory
    return Fail(word + ": cannot read: " + std::strerror(ENOMEM));
  }
  if (std::ferror(file.get())) return Fail(word + ": cannot read: " + std::strerror(errno));
  file.close();
  std::string damage;
  try {
    DumpItemStream(bytes, std::cout);
  } catch (const std::exception& e) {
    damage = e.what();
  }
  const bool written = OutputWritten();
  if (!written) WriteError();
  if (!damage.empty()) return Fail(word + ": " + damage);
  return written ? 0 : 1;
}
