#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cstring.h"
#include "engine/lhs.h"
#include "engine/rcptr.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"
#include "process_locale.h"

TEST(Xerr, WhatReturnsTheMessageAndNeverNull) {
    const xerr empty{std::string()};
    ASSERT_NE(empty.what(), nullptr);
    EXPECT_STREQ(empty.what(), "");

    const xerr e("undefined symbol");
    const xerr copy(e);
    EXPECT_STREQ(copy.what(), "undefined symbol");
    EXPECT_EQ(copy.message, "undefined symbol");
}

TEST(XerrParse, ThreeFormsGiveMessageAndSpan) {
    struct Case {
        const char* label;
        xerr_parse error;
        const char* message;
        int start;
        int length;
    };
    lhs name;
    name.name = "A";
    name.start = 14;
    name.length = 1;
    token found;
    found.kind = T_NAME;
    found.text = "b";
    found.start = 7;
    found.length = 3;
    const std::vector<Case> cases = {
        {"direct", xerr_parse("unknown method", 5, 0), "unknown method", 5, 0},
        {"defined name", xerr_parse(name, "cannot be redefined"), "A cannot be redefined", 14, 1},
        {"expect (", expect_error("(", found), "expect '('", 7, 3},
        {"expect )", expect_error(")", found), "expect ')'", 7, 3},
        {"expect words", expect_error("t, t+dt, or starttime", found), "expect 't, t+dt, or starttime'", 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const xerr_parse copy(c.error);
        EXPECT_STREQ(copy.what(), c.message);
        EXPECT_EQ(copy.start, c.start);
        EXPECT_EQ(copy.length, c.length);
    }
}

TEST(XerrParse, CaughtAsItsBasesWithSpanIntact) {
    try {
        throw xerr_parse("invalid character", 3, 1);
    } catch (const xerr& e) {
        const xerr_parse* p = dynamic_cast<const xerr_parse*>(&e);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->start, 3);
        EXPECT_EQ(p->length, 1);
    }
    try {
        throw xerr_parse("invalid character", 3, 1);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "invalid character");  // never the position
    }
}

namespace {

// Counts its own deletions so that tests can see exactly when counting
// frees it.
struct Counted : RCObj {
    explicit Counted(int* deleted_) : deleted(deleted_) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

// A second base in front moves the RCObj part, so a derived-to-base
// conversion that mixed up the two fields would show.
struct Other {
    virtual ~Other() {}
    int pad = 0;
};
struct Derived : Other, Counted {
    explicit Derived(int* d) : Counted(d) {}
};

}  // namespace

TEST(RCPtr, LastOfSeveralHoldersDeletesOnce) {
    int deleted = 0;
    Counted* obj = new Counted(&deleted);
    {
        RCPtr<Counted> a(obj);
        EXPECT_EQ(obj->count, 1);
        {
            RCPtr<Counted> b(a);
            RCPtr<Counted> c(b);
            EXPECT_EQ(obj->count, 3);
        }
        EXPECT_EQ(obj->count, 1);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(RCPtr, AssignmentCountsNewBeforeReleasingOld) {
    int deleted = 0;
    Counted* obj = new Counted(&deleted);
    RCPtr<Counted> a(obj);
    RCPtr<Counted>& alias = a;
    a = alias;  // self-assignment
    EXPECT_EQ(obj->count, 1);
    RCPtr<Counted> b(a);
    a = b;  // another holder of the same object
    EXPECT_EQ(obj->count, 2);
    EXPECT_EQ(deleted, 0);

    int deleted2 = 0;
    a = RCPtr<Counted>(new Counted(&deleted2));
    b = a;  // b released the last hold on obj
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(a->count, 2);
    b = RCPtr<Counted>();
    a = RCPtr<Counted>();
    EXPECT_EQ(deleted2, 1);
    EXPECT_EQ(a.object, nullptr);
    EXPECT_EQ(a.pointer, nullptr);
}

TEST(RCPtr, EmptyAndNeverHeldObjectsAreLeftAlone) {
    const RCPtr<Counted> empty;
    EXPECT_EQ(empty.object, nullptr);
    EXPECT_EQ(empty.pointer, nullptr);
    const RCPtr<Counted> from_null(static_cast<Counted*>(nullptr));
    EXPECT_EQ(from_null.object, nullptr);

    int deleted = 0;
    Counted owned(&deleted);  // its creator owns it; count stays 0
    EXPECT_EQ(owned.count, 0);
    EXPECT_EQ(deleted, 0);
}

TEST(RCPtr, DerivedConvertsToBaseSharingTheCount) {
    int deleted = 0;
    Derived* d = new Derived(&deleted);
    {
        RCPtr<Derived> derived(d);
        RCPtr<Counted> base(derived);
        RCPtr<Counted> assigned;
        assigned = derived;
        EXPECT_EQ(d->count, 3);
        EXPECT_EQ(base.pointer, static_cast<Counted*>(d));
        EXPECT_EQ(base.object, static_cast<RCObj*>(d));
        EXPECT_EQ(assigned.object, derived.object);
        derived = RCPtr<Derived>();
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(CstringCmp, IgnoresAsciiCaseAndOrdersBySignedBytes) {
    struct Case {
        std::string a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"Time", "TIME", 0},
        {"abc", "abcd", -1},
        {"abcd", "abc", 1},
        {"b", "A", 1},
        {"A", "b", -1},
        {"", "", 0},
        {"", "a", -1},
        {"x_1", "X_1", 0},
        {"[", "A", -1},    // letters compare as lower case: '[' < 'a'
        {"_", "a", -1},
        {"_", "Z", -1},    // 'z' is above '_' once lowered
        {"\xC4", "\xE4", -1},  // bytes above 127 never fold
        {"\xE4", "\xE4", 0},
        {"\x80", "a", -1},  // signed: 0x80 is below every ASCII letter
        {"a", "\xFF", 1},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1},  // embedded zero is a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(cstring::cmp(c.a, c.b), c.expected);
        EXPECT_EQ(cstring::cmp(c.b, c.a), -c.expected);
    }
}

TEST(CstringCmp, IndependentOfProcessLocale) {
    // In the Turkish single-byte locale the C library lowers 'I' to a dotless
    // i and folds the letters above 127: names must compare as they do in "C".
    process_locale loc;
    if (!loc.set("tr_TR.ISO-8859-9", "tr_TR", "ISO-8859-9")) GTEST_SKIP() << "no Turkish locale";
    EXPECT_EQ(cstring::cmp("IF", "if"), 0);
    EXPECT_EQ(cstring::cmp("TIME", "time"), 0);
    EXPECT_EQ(cstring::cmp("\xC4", "\xE4"), -1);
    EXPECT_NE(tokenizer::iskeyword("LIMIT"), nullptr);
}
