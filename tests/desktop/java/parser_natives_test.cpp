// The desktop program's natives of the front end's parser through JNI: the
// symbol references of an expression as tokens over the caller's own
// string, parse errors as Kestrix.ParseException with their token, null
// strings refused, numbers in the application's number locale, and the
// reserved words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/desktop/java/natives_fixture.h"

namespace {

using java_test::Thrown;

// Offset and length of a token within the parsed string: in "sin(rate) * 2.5" the name rate is {4,
// 4}. The comparison lets whole token lists be checked at once.
struct Stretch {
    int start, length;
    bool operator==(const Stretch& o) const { return start == o.start && length == o.length; }
};

// What parse gave: the tokens (each checked to be over the call's own
// string), the exception's text and, for a parse exception, its token.
struct Parsed {
    // Tells an empty array from null: "3 + 4" gives an array without tokens, a failed parse gives
    // none.
    bool array = false;
    std::vector<Stretch> tokens;
    std::string thrown = "none";
    // Stays at -1, -1 unless a ParseException supplied a token.
    Stretch at{-1, -1};
    bool ownText = true;
};

class ParserNativesTest : public java_test::NativesFixture {
protected:
    void SetUp() override {
        NativesFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so this one still runs;
        // without a machine there are no classes to find.
        if (!java) return;
        parser = java->FindClass("Kestrix/Parser");
        tokenClass = java->FindClass("Kestrix/Token");
    }
    jclass Parser() const { return static_cast<jclass>(parser.get()); }

    // The token's stretch; whether its text is the very object given.
    Stretch Read(jobject token, jstring text, bool& same) {
        auto cls = static_cast<jclass>(tokenClass.get());
        jfieldID textField = env->GetFieldID(cls, "text", "Ljava/lang/String;");
        jobject tokenText = env->GetObjectField(token, textField);
        // Compares identity and not content, so a token over an equal copy of the string fails.
        // The flag can only go from true to false, and one foreign token is enough to spoil the
        // whole result.
        same = same && env->IsSameObject(tokenText, text);
        env->DeleteLocalRef(tokenText);
        return {env->GetIntField(token, env->GetFieldID(cls, "start", "I")),
                env->GetIntField(token, env->GetFieldID(cls, "length", "I"))};
    }

    Parsed Parse(const char* source) {
        jstring text = source ? env->NewStringUTF(source) : nullptr;
        jmethodID parse = env->GetStaticMethodID(Parser(), "parse", "(Ljava/lang/String;)[LKestrix/Token;");
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(Parser(), parse, text));
        Parsed result;
        // The exception is cleared before anything else, as JNI allows hardly any calls while one
        // is pending and the class lookup and field reads below are not among them.
        if (jthrowable failure = env->ExceptionOccurred()) {
            env->ExceptionClear();
            jclass exceptionClass = env->FindClass("Kestrix/ParseException");
            // Other exceptions, such as the one for a null string, have no token to read.
            if (env->IsInstanceOf(failure, exceptionClass)) {
                jfieldID field = env->GetFieldID(exceptionClass, "token", "LKestrix/Token;");
                jobject token = env->GetObjectField(failure, field);
                result.at = Read(token, text, result.ownText);
                env->DeleteLocalRef(token);
            }
            env->DeleteLocalRef(exceptionClass);
            // Made pending again so that Thrown can turn it into the same text as for the other
            // natives. The machine then holds the exception itself, and the local reference can
            // go.
            env->Throw(failure);
            env->DeleteLocalRef(failure);
            result.thrown = Thrown(env);
        }
        result.array = array != nullptr;
        if (array) {
            for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
                jobject token = env->GetObjectArrayElement(array, i);
                result.tokens.push_back(Read(token, text, result.ownText));
                // Released in each round, since the references would otherwise pile up with the
                // length of the list; JNI promises room for only 16 by default.
                env->DeleteLocalRef(token);
            }
            env->DeleteLocalRef(array);
        }
        if (text) env->DeleteLocalRef(text);
        return result;
    }

    // reserved: the answer and what it threw.
    java_test::Answer<bool> Reserved(const char* word) {
        jstring text = word ? env->NewStringUTF(word) : nullptr;
        jmethodID reserved = env->GetStaticMethodID(Parser(), "reserved", "(Ljava/lang/String;)Z");
        const bool answer = env->CallStaticBooleanMethod(Parser(), reserved, text) == JNI_TRUE;
        // Deleting a local reference is among the few calls JNI allows with an exception pending,
        // so this may come before Thrown.
        if (text) env->DeleteLocalRef(text);
        return {answer, Thrown(env)};
    }

    GlobalRef parser, tokenClass;
};

TEST_F(ParserNativesTest, ParseListsTheSymbolReferencesOverTheCallersString) {
    struct Case {
        const char* text;
        std::vector<Stretch> tokens;
    };
    // Each use counts: a appears in the first text at 0 and 6 and is listed twice. Function names
    // and numbers are no references either, which leaves just rate in the third.
    const Case cases[] = {
        {"a + b*a", {{0, 1}, {4, 1}, {6, 1}}},
        {"TIME + k", {{7, 1}}},  // system symbols are no references
        {"sin(rate) * 2.5", {{4, 4}}},
        {"3 + 4", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.thrown, "none");
        EXPECT_TRUE(parsed.array);
        EXPECT_EQ(parsed.tokens, c.tokens);
        EXPECT_TRUE(parsed.ownText);
    }
}

TEST_F(ParserNativesTest, ManyReferencesStayWithinTheLocalReferenceCapacity) {
    std::string text = "a0";
    // Adds a1 to a199 to the a0 above, 200 different names in all.
    for (int i = 1; i < 200; ++i) text += " + a" + std::to_string(i);
    const Parsed parsed = Parse(text.c_str());
    EXPECT_EQ(parsed.thrown, "none");
    ASSERT_EQ(parsed.tokens.size(), 200u);
    // The last name, a199, has four characters and ends the text, so it starts at size - 4.
    EXPECT_EQ(parsed.tokens.back(), (Stretch{static_cast<int>(text.size()) - 4, 4}));
}

TEST_F(ParserNativesTest, ParseErrorsAreParseExceptionsWithATokenOfTheCallersString) {
    const Parsed extra = Parse("a b");
    EXPECT_EQ(extra.thrown, "Kestrix.ParseException: extra token at end of expression");
    EXPECT_FALSE(extra.array);
    // The expression is complete after a, so the error points at b, at offset 2.
    EXPECT_EQ(extra.at, (Stretch{2, 1}));
    EXPECT_TRUE(extra.ownText);

    const Parsed syntax = Parse("a + * b");
    // Finding the prefix at position 0 means the text starts with it; the wording after it is left
    // open. The token is the '*' at offset 4.
    EXPECT_EQ(syntax.thrown.rfind("Kestrix.ParseException: ", 0), 0u) << syntax.thrown;
    EXPECT_EQ(syntax.at.start, 4);
    EXPECT_TRUE(syntax.ownText);

    const Parsed empty = Parse("");
    EXPECT_EQ(empty.thrown.rfind("Kestrix.ParseException: ", 0), 0u) << empty.thrown;
    EXPECT_FALSE(empty.array);
}

TEST_F(ParserNativesTest, ANullStringIsRefusedByBoth) {
    const Parsed parsed = Parse(nullptr);
    // A plain Exception and not a ParseException, since there is no text a token could refer to.
    EXPECT_EQ(parsed.thrown, "java.lang.Exception: null string passed to parser");
    EXPECT_FALSE(parsed.array);
    const auto reserved = Reserved(nullptr);
    EXPECT_EQ(reserved.thrown, "java.lang.Exception: null string passed to parser");
    EXPECT_FALSE(reserved.value);
}

TEST_F(ParserNativesTest, NumbersAreReadInTheApplicationsLocale) {
    const Parsed point = Parse("1,5 + a");
    EXPECT_EQ(point.thrown, "Kestrix.ParseException: extra token at end of expression");
    // With a decimal point the number ends after 1, and the comma at offset 1 is the extra token.
    EXPECT_EQ(point.at, (Stretch{1, 1}));
    // Makes the comma the decimal sign for the next parse in the same machine: "1,5" is then one
    // number, and a at offset 6 is the only reference.
    app.locale = {',', ';'};
    const Parsed comma = Parse("1,5 + a");
    EXPECT_EQ(comma.thrown, "none");
    EXPECT_EQ(comma.tokens, (std::vector<Stretch>{{6, 1}}));
}

TEST_F(ParserNativesTest, ReservedWordsAreKeywordsBuiltinsAndSystemSymbols) {
    struct Case {
        const char* word;
        bool reserved;
    };
    // Letter case does not matter, as "IF" shows, but the whole word has to match: "sine" is free
    // although "sin" is reserved. An empty word is simply not reserved, with no exception.
    const Case cases[] = {
        {"if", true},   {"IF", true},    {"sin", true},  {"dtmin", true}, {"TIME", true},
        {"rootTol", true}, {"x", false}, {"", false},    {"sine", false}, {"k1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto answer = Reserved(c.word);
        EXPECT_EQ(answer.value, c.reserved);
        EXPECT_EQ(answer.thrown, "none");
    }
}

}  // namespace
