// Reading engine-run's model text, and naming places in it.
#include "model_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/xerr.h"
#include "platform/sys/shared_file.h"
#include "platform/sys/stdio_buf.h"

namespace {

// The 13 bytes that open the desktop program's native model files.
const char native_magic[] = "\x01QuorvelModel";

std::string cannot_read(const std::string& name, int error) {
    // A FIFO, socket or device is refused with EINVAL, which strerror words
    // as if the path were wrong.
    const std::string reason = error == EINVAL ? "not a regular file" : std::strerror(error);
    return name + ": cannot read: " + reason;
}

// The longest model text: what the desktop program's equation window holds,
// so that engine-run runs every model the program can open. A longer input,
// an endless device among them, is refused once it passes this.
constexpr size_t max_model_text = 16777216;

// From where the stream stands to its end, as cat reads it, whatever the
// stream is (a file, pipe, terminal or device).
std::string read_stream(FILE* file, const std::string& name) {
    errno = 0;
    std::string text = sys::ReadStreamRest(file, max_model_text);
    if (std::ferror(file)) throw xerr(cannot_read(name, errno ? errno : EIO));
    if (text.size() > max_model_text)
        throw xerr(name + ": cannot read: longer than " + std::to_string(max_model_text) +
                   " bytes, the most a model text may hold");
    return text;
}

model_source read_file(const std::string& path) {
    sys::SharedFile file = sys::SharedFile::OpenForReading(path, sys::ShareMode::DenyNone);
    if (!file) throw xerr(cannot_read(path, errno));
    return {path, read_stream(file.get(), path)};
}

}  // namespace

model_source read_model_source(const std::string& path) {
    model_source source = path == "-" ? model_source{"<stdin>", read_stream(stdin, "<stdin>")} : read_file(path);
    if (source.text.compare(0, sizeof native_magic - 1, native_magic) == 0)
        throw xerr(source.name +
                   ": a native model file, not equation text: quorvel opens it (and writes its XML export), "
                   "itemdump prints its records");
    return source;
}

std::string source_location(const model_source& source, int offset) {
    const size_t end = std::min(source.text.size(), size_t(std::max(offset, 0)));
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < end; ++i)
        if (source.text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    return source.name + ":" + std::to_string(line) + ":" + std::to_string(end - line_start + 1);
}
