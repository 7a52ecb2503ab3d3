// hstreambuf: an output stream buffer that writes into a growing global
// memory block, so that text can be handed to the clipboard as a block.
#pragma once

#include <cstddef>
#include <streambuf>

#include "platform/sys/global_memory.h"

// The block starts at 4096 bytes and doubles whenever it is full, so n
// bytes cost a logarithmic number of reallocations. No terminating zero is
// written: callers that need one write it themselves.
class hstreambuf : public std::streambuf {
public:
    static constexpr std::size_t kFirstBlockSize = 4096;

    hstreambuf() = default;
    // Frees the block unless it was detached.
    ~hstreambuf() override;
    hstreambuf(const hstreambuf&) = delete;
    hstreambuf& operator=(const hstreambuf&) = delete;

    // The block (none before the first byte); the buffer forgets it and
    // will not free it. Its size may exceed Written().
    sys::HGlobal Detach();
    // The bytes written so far.
    std::size_t Written() const;
    // The block as it stands (none before the first byte), still owned.
    sys::HGlobal Handle() const { return handle; }

protected:
    // The put area is full: make a block or double it, then store c. End of
    // file, with nothing written, when memory runs out.
    int_type overflow(int_type c) override;

private:
    void Unlock();
    // Locks the block and puts the next byte at used.
    void Relock(std::size_t used);

    sys::HGlobal handle;
};
