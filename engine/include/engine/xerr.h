#pragma once
#include <exception>
#include <string>

#include "engine/export.h"

// The engine's error: a message that what() returns.
class ENGINE_API xerr : public std::exception {
public:
    explicit xerr(const std::string& msg) : message(msg) {}
    xerr(const xerr&) = default;
    ~xerr() override;
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

struct token;
struct lhs;

// An error in model or expression text: the message plus the span of the
// offending text, in characters from where its tokenizer started reading.
// what() returns the message alone.
class ENGINE_API xerr_parse : public xerr {
public:
    xerr_parse(const std::string& msg, int start_, int length_)
        : xerr(msg), start(start_), length(length_) {}
    // An error about a defined name: "<name> <msg>" at the name's span.
    xerr_parse(const lhs& l, const std::string& msg);
    xerr_parse(const xerr_parse&) = default;
    ~xerr_parse() override;

    int start;
    int length;
};

// "expect '<what>'" at the span of the token found instead.
ENGINE_API xerr_parse expect_error(const char* what, const token& found);
