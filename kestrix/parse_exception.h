#pragma once
#include <jni.h>

#include <string>

class xerr_parse;

namespace kestrix {

// Makes a Kestrix/ParseException pending: e's message with a Kestrix/Token
// of the parsed text at e's start and length. A failure on the way leaves the
// virtual machine's own exception pending instead.
void throw_parse_exception(JNIEnv* env, const std::string& text, const xerr_parse& e);

}  // namespace kestrix
