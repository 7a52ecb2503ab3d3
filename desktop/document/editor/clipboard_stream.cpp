// hstreambuf: the growing global-memory block behind clipboard text.
#include "desktop/document/editor/clipboard_stream.h"

hstreambuf::~hstreambuf() {
    if (!handle) return;
    Unlock();
    sys::GlobalFree(handle);
}

void hstreambuf::Unlock() {
    if (pbase()) sys::GlobalUnlock(handle);
    setp(nullptr, nullptr);
}

std::size_t hstreambuf::Written() const {
    if (!pbase()) return 0;
    // The put area starts at the block's start; pptr is one past the last
    // byte written.
    return static_cast<std::size_t>(pptr() - pbase());
}

sys::HGlobal hstreambuf::Detach() {
    sys::HGlobal h = handle;
    if (h) Unlock();
    handle = {};
    return h;
}

void hstreambuf::Relock(std::size_t used) {
    char* start = static_cast<char*>(sys::GlobalLock(handle));
    if (!start) {
        setp(nullptr, nullptr);
        return;
    }
    setp(start, start + sys::GlobalSize(handle));
    pbump(static_cast<int>(used));
}

hstreambuf::int_type hstreambuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (!pptr() || pptr() == epptr()) {
        const std::size_t used = Written();
        sys::HGlobal grown;
        if (!handle) {
            grown = sys::GlobalAlloc(sys::kGlobalMoveable | sys::kGlobalShare, kFirstBlockSize);
        } else {
            if (pbase()) sys::GlobalUnlock(handle);
            setp(nullptr, nullptr);
            grown = sys::GlobalReAlloc(handle, 2 * used, sys::kGlobalMoveable);
        }
        if (!grown) {
            // The old block, if any, stays whole; relock it as it was.
            if (handle) Relock(used);
            return traits_type::eof();
        }
        handle = grown;
        Relock(used);
        if (!pptr() || pptr() == epptr()) return traits_type::eof();
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}
