// The helper that populates memory ahead of a large model's reading: it
// must never change what the memory holds, must stop when told, and the
// models read with it must equal the same texts read without it (a stream
// that cannot seek tells no length, so it is read without the helper), the
// first error included, and keep no more memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "base/page_populator.h"
#include "engine/model.h"
#include "tests/support/engine/engine_helpers.h"
#include "tests/support/platform/watchdog.h"
#include "tree_text.h"

namespace {

const size_t PAGE = size_t(sysconf(_SC_PAGESIZE));

// How many of the pages from the page-aligned begin to end are present.
size_t present_pages(uintptr_t begin, uintptr_t end) {
    if (begin >= end) return 0;
    std::vector<unsigned char> in((end - begin) / PAGE);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0) return SIZE_MAX;
    size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}

// Anonymous memory of its own, so that which pages are present says what
// the helper did.
class mapping {
public:
    explicit mapping(size_t pages) : bytes(pages * PAGE) {
        void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        at = m == MAP_FAILED ? nullptr : static_cast<char*>(m);
    }
    ~mapping() {
        if (at) munmap(at, bytes);
    }
    size_t present() const {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(at);
        return present_pages(begin, begin + bytes);
    }

    char* at;
    const size_t bytes;
};

bool kernel_populates() {
    mapping probe(1);
    return probe.at && madvise(probe.at, PAGE, MADV_POPULATE_WRITE) == 0;
}

void wait_until_present(const mapping& m, size_t pages) {
    while (m.present() < pages) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(PagePopulatorThreads, PopulatesWholePagesAndKeepsWhatTheyHold) {
    if (!kernel_populates()) GTEST_SKIP() << "the kernel cannot populate memory";
    const test_support::Watchdog watchdog("pages populated by the helper");
    const size_t pages = 256;
    mapping m(pages);
    ASSERT_NE(m.at, nullptr);
    // Every fourth page written before the request, every fourth other one
    // while the helper runs.
    for (size_t p = 0; p < pages; p += 4) std::memset(m.at + p * PAGE, int(p % 251) + 1, PAGE);
    page_populator helper;
    ASSERT_TRUE(helper.start());
    // The partial pages at either end are left alone: the first is written
    // already, the last stays absent.
    helper.request(m.at + 100, m.bytes - 200);
    for (size_t p = 2; p < pages; p += 4) std::memset(m.at + p * PAGE, 0x5A, PAGE);
    wait_until_present(m, pages - 1);
    helper.stop();
    EXPECT_EQ(m.present(), pages - 1);
    for (size_t p = 0; p < pages; ++p) {
        const unsigned char want = p % 4 == 0 ? (unsigned char)(p % 251 + 1) : p % 4 == 2 ? 0x5A : 0;
        const unsigned char* page = reinterpret_cast<const unsigned char*>(m.at + p * PAGE);
        size_t wrong = 0;
        for (size_t i = 0; i < PAGE; ++i) wrong += page[i] != want;
        EXPECT_EQ(wrong, 0u) << "page " << p;
    }
}

TEST(PagePopulatorThreads, StopEndsALongRequestAndLaterRequestsAreDropped) {
    if (!kernel_populates()) GTEST_SKIP() << "the kernel cannot populate memory";
    const test_support::Watchdog watchdog("a stopped populator");
    const size_t pages = (512u << 20) / PAGE;
    page_populator helper;
    // A test thread descheduled between the request and the stop may find
    // the request done, as a stop that drops nothing would every time:
    // fresh memory is tried a few times, and one stop ending it early shows
    // that stop ends a request.
    std::unique_ptr<mapping> m;
    size_t at_stop = pages;
    for (int attempt = 0; attempt < 5 && at_stop == pages; ++attempt) {
        m.reset();
        m.reset(new mapping(pages));
        ASSERT_NE(m->at, nullptr);
        ASSERT_TRUE(helper.start());
        helper.request(m->at, m->bytes);
        helper.stop();
        at_stop = m->present();
    }
    EXPECT_LT(at_stop, pages);
    helper.request(m->at, m->bytes);
    helper.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m->present(), at_stop);
    // Started again, it serves again.
    mapping small(8);
    ASSERT_TRUE(helper.start());
    helper.request(small.at, small.bytes);
    wait_until_present(small, 8);
}

// A stream that cannot seek: its model is read without the helper.
class unseekable : public std::streambuf {
public:
    explicit unseekable(std::string& text) { setg(&text[0], &text[0], &text[0] + text.size()); }
};

struct read_outcome {
    std::unique_ptr<model> m;
    caught_error error;
};

read_outcome read(std::string text, bool seekable) {
    read_outcome out;
    out.error = error_of([&] {
        if (seekable) {
            std::istringstream in(text);
            out.m.reset(new model(in, null_client()));
        } else {
            unseekable buf(text);
            std::istream in(&buf);
            out.m.reset(new model(in, null_client()));
        }
    });
    return out;
}

std::string trees_of(const eqn_store& store) {
    std::string t;
    for (const eqn_elem& q : store) t += (q.expr ? tree_text(q.expr.get()) : "-") + ";";
    return t;
}

void expect_same_models(const model& with, const model& without) {
    ASSERT_EQ(with.symbols.size(), without.symbols.size());
    size_t differing = 0;
    for (size_t i = 0; i < with.symbols.size(); ++i) {
        const symbol& a = with.symbols[i];
        const symbol& b = without.symbols[i];
        const bool same = a.name == b.name && a.flags == b.flags && a.ndims == b.ndims && a.start == b.start &&
                          a.length == b.length && trees_of(a.value_eq) == trees_of(b.value_eq) &&
                          trees_of(a.step_eq) == trees_of(b.step_eq);
        if (!same && ++differing <= 3) ADD_FAILURE() << "symbol " << i << " (" << b.name << ") differs";
    }
    EXPECT_EQ(differing, 0u);
}

std::string chain(int n) {
    std::ostringstream t;
    t << "METHOD rk4\nDT = 0.5\nSTOPTIME = 1\nk = 0.5\nINIT r1 = 100\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i)
        t << "INIT r" << i << " = " << i % 5 << "\nr" << i << "' = k*(r" << i - 1 << " - r" << i << ")\n";
    return t.str();
}

// Names denser than the symbols' room is reserved for: the room grows
// while the helper populates it.
std::string parameters(int n) {
    std::ostringstream t;
    for (int i = 1; i <= n; ++i) t << "p" << i << "=" << i % 9 << "\n";
    return t.str();
}

// Pages present in the symbols' room beyond the page of the last symbol:
// none unless something wrote there, since populated room that is not used
// goes back.
size_t present_beyond_last_symbol(const std::vector<symbol>& symbols) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(symbols.data() + symbols.size());
    const uintptr_t begin = (end + PAGE - 1) & ~(PAGE - 1);
    return present_pages(begin, reinterpret_cast<uintptr_t>(symbols.data() + symbols.capacity()) & ~(PAGE - 1));
}

TEST(PopulatedReadingThreads, LargeTextsReadAsWithoutTheHelper) {
    const test_support::Watchdog watchdog("large models read with the helper");
    for (const std::string& text : {chain(25000), parameters(150000)}) {
        ASSERT_GE(text.size(), size_t(1 << 20));  // read with the helper
        const read_outcome with = read(text, true), without = read(text, false);
        ASSERT_TRUE(with.m && without.m) << with.error.message << " / " << without.error.message;
        expect_same_models(*with.m, *without.m);
        EXPECT_GT(with.m->symbols.capacity() - with.m->symbols.size(), 2 * PAGE / sizeof(symbol));
        EXPECT_EQ(present_beyond_last_symbol(with.m->symbols), 0u);
    }
}

// The first error of a large text, near its start, in its middle and in
// its last statement, syntax and definition errors: the same error, and
// the helper stopped (the watchdog ends a reading that hangs).
TEST(PopulatedReadingThreads, AnErrorWithTheHelperRunningIsTheErrorWithout) {
    const test_support::Watchdog watchdog("large models failing with the helper");
    const std::string base = chain(25000);
    struct failing {
        size_t at;
        const char* statement;
    };
    const failing cases[] = {
        {200, "r7' = k*(r6 - )\n"},
        {base.size() / 2, "TIME = 3\n"},
        {base.size(), "INIT r5[1] = 2\n"},
    };
    for (const failing& f : cases) {
        const size_t cut = base.find('\n', std::min(f.at, base.size() - 1)) + 1;
        const std::string text = base.substr(0, cut) + f.statement + base.substr(cut);
        SCOPED_TRACE(f.statement);
        const read_outcome with = read(text, true), without = read(text, false);
        EXPECT_FALSE(with.m);
        EXPECT_TRUE(without.error.parse) << without.error.message;
        EXPECT_EQ(with.error.message, without.error.message);
        EXPECT_EQ(with.error.parse, without.error.parse);
        EXPECT_EQ(with.error.start, without.error.start);
        EXPECT_EQ(with.error.length, without.error.length);
    }
}

}  // namespace
