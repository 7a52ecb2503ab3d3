// The natives of the front end's expression parser: the symbol references
// of one expression as tokens over the caller's own string, and whether a
// word is reserved by the equation language. They parse as the Java-binding
// library's natives do, but scan numbers with the application's number
// locale, and touch no document.
#include <memory>
#include <stdexcept>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/java/bridge.h"
#include "desktop/java/local_ref.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"
#include "engine/enode.h"
#include "engine/parser.h"
#include "engine/xerr.h"

namespace natives {
namespace {

constexpr const char* kNullText = "null string passed to parser";

// The Kestrix/Token class and its constructor (text, start, length).
struct TokenClass {
    TokenClass(JNIEnv* env)
        : cls(env, Java::FindClassOrThrow(env, "Kestrix/Token")),
          init(Java::GetMethodIDOrThrow(env, cls.get(), "<init>", "(Ljava/lang/String;II)V")) {}

    local_ref<jclass> cls;
    jmethodID init;
};

// A new token over the caller's string, a local reference.
jobject NewToken(JNIEnv* env, const TokenClass& token, jstring text, int start, int length) {
    return Java::NewObjectOrThrow(env, token.cls.get(), token.init, text, jint(start), jint(length));
}

// Makes a Kestrix/ParseException with the error's message and a token of
// its stretch over the caller's string pending; throws Java::Exception
// when it cannot be made.
void ThrowParseException(JNIEnv* env, const TokenClass& token, jstring text, const xerr_parse& e) {
    local_ref<jclass> cls(env, Java::FindClassOrThrow(env, "Kestrix/ParseException"));
    jmethodID init = Java::GetMethodIDOrThrow(env, cls.get(), "<init>", "(Ljava/lang/String;LKestrix/Token;)V");
    local_ref<jobject> where(env, NewToken(env, token, text, e.start, e.length));
    local_ref<jstring> message(env, Java::StringToJString(env, e.message));
    local_ref<jobject> exception(env, Java::NewObjectOrThrow(env, cls.get(), init, message.get(), where.get()));
    env->Throw(static_cast<jthrowable>(exception.get()));
}

// The array of one token per reference; each token's local reference goes
// once it is stored, so that long expressions stay within the capacity.
jobjectArray TokenArray(JNIEnv* env, const TokenClass& token, jstring text, const inode_list& refs) {
    local_ref<jobjectArray> tokens(env, env->NewObjectArray(jsize(refs.size()), token.cls.get(), nullptr));
    Java::CheckException(env, tokens ? nullptr : "NewObjectArray() failed");
    for (std::size_t i = 0; i < refs.size(); ++i) {
        local_ref<jobject> t(env, NewToken(env, token, text, refs[i]->start, refs[i]->length));
        env->SetObjectArrayElement(tokens.get(), jsize(i), t.get());
        Java::CheckException(env, nullptr);
    }
    return tokens.release();
}

}  // namespace

jobjectArray JNICALL Parse(JNIEnv* env, jclass, jstring jtext) {
    return Guarded<jobjectArray>(env, [&]() -> jobjectArray {
        if (!jtext) throw std::runtime_error(kNullText);
        const TokenClass token(env);
        const std::string text = Java::JStringToString(env, jtext);
        std::unique_ptr<enode> tree;
        try {
            tree = parser::parse_one_expression(text, &CurrentNumberLocale());
        } catch (const xerr_parse& e) {
            ThrowParseException(env, token, jtext, e);
            return nullptr;
        }
        inode_list refs;
        tree->symrefs(refs);
        return TokenArray(env, token, jtext, refs);
    });
}

jboolean JNICALL Reserved(JNIEnv* env, jclass, jstring jword) {
    return Guarded<jboolean>(env, [&] {
        if (!jword) throw std::runtime_error(kNullText);
        return parser::is_reserved_word(Java::JStringToString(env, jword)) ? JNI_TRUE : JNI_FALSE;
    });
}

}  // namespace natives
