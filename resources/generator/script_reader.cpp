// Tokenizer of resource scripts.
#include "script_reader.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace rc {

namespace {

// Turns a resource script into a token list and hands it out to a parser. The constructor reads
// and tokenizes the whole file, so a malformed token is reported before any block is read. The
// list ends with an End token; next walks along it, and the expect methods check the current
// token's kind before consuming it. Failures throw ScriptError.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ScriptReader::ScriptReader(const std::string& path) : path_(path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  tokenize(text.str());
}

// Keeps the trailing slash so that a file name can be appended directly: "res/a.rsc" gives "res/",
// and a bare "a.rsc" gives an empty string.
std::string ScriptReader::folder() const {
  size_t slash = path_.rfind('/');
  return slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
}

// A negative line means the current token's line. The tokenizing code passes its own, since
// tokens_ may still be empty then.
void ScriptReader::fail(const std::string& message, int line) const {
  if (line < 0) line = tokens_[pos_].line;
  throw ScriptError(path_ + ":" + std::to_string(line) + ": " + message);
}

void ScriptReader::tokenize(const std::string& text) {
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      Token t{Token::String, readString(text, i, line), 0, line};
      tokens_.push_back(t);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Letters are taken in as well, so "0x1F" is one token and "12ab" fails as a whole instead
      // of splitting.
      size_t end = i;
      while (end < text.size() && isNameChar(text[end])) ++end;
      std::string digits = text.substr(i, end - i);
      size_t used = 0;
      unsigned long value = 0;
      try {
        // Base 0 follows the C prefixes: "0x10" is 16, "010" is 8, and "08" is rejected because
        // parsing stops after the "0".
        value = std::stoul(digits, &used, 0);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != digits.size() || value > 0xFFFFFFFFul) fail("bad number '" + digits + "'", line);
      tokens_.push_back(Token{Token::Number, digits, static_cast<uint32_t>(value), line});
      i = end;
    } else if (isNameStart(c)) {
      size_t end = i;
      while (end < text.size() && isNameChar(text[end])) ++end;
      tokens_.push_back(Token{Token::Name, text.substr(i, end - i), 0, line});
      i = end;
    } else if (c == '{' || c == '}' || c == ',' || c == '=') {
      tokens_.push_back(Token{Token::Punct, std::string(1, c), 0, line});
      ++i;
    } else {
      fail(std::string("unexpected character '") + c + "'", line);
    }
  }
  tokens_.push_back(Token{Token::End, "", 0, line});
}

// Enters with i on the opening quote and leaves it just past the closing one. A raw newline is an
// error, so a string stays on one line.
std::string ScriptReader::readString(const std::string& text, size_t& i, int& line) {
  const int startLine = line;
  std::string bytes;
  ++i;  // opening quote
  while (true) {
    if (i >= text.size() || text[i] == '\n') fail("unterminated string", startLine);
    char c = text[i++];
    if (c == '"') return bytes;
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (i >= text.size()) fail("unterminated string", startLine);
    char e = text[i++];
    switch (e) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      // Takes a single digit, not an octal sequence: "\012" yields a zero byte followed by "12".
      case '0': bytes += '\0'; break;
      case '\\': bytes += '\\'; break;
      case '"': bytes += '"'; break;
      case 'x': {
        // Exactly two digits are read, so "\x41B" is "AB".
        int hi = i < text.size() ? hexDigit(text[i]) : -1;
        int lo = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        if (hi < 0 || lo < 0) fail("\\x needs two hexadecimal digits", line);
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        fail(std::string("unknown escape \\") + e, line);
    }
  }
}

Token ScriptReader::next() {
  Token t = tokens_[pos_];
  // The End token is never passed, which keeps pos_ valid however often next is called.
  if (t.kind != Token::End) ++pos_;
  return t;
}

bool ScriptReader::peekPunct(char c) const {
  const Token& t = peek();
  // Checking the kind first keeps a quoted "}" from counting as a brace.
  return t.kind == Token::Punct && t.text[0] == c;
}

std::string ScriptReader::expectName() {
  if (peek().kind != Token::Name) fail("a name expected");
  return next().text;
}

uint32_t ScriptReader::expectNumber() {
  if (peek().kind != Token::Number) fail("a number expected");
  return next().number;
}

std::string ScriptReader::expectString() {
  if (peek().kind != Token::String) fail("a quoted string expected");
  // Adjacent strings join, even across lines: "ab" "cd" reads as "abcd". Two separate string
  // values therefore need another token between them.
  std::string joined;
  while (peek().kind == Token::String) joined += next().text;
  return joined;
}

void ScriptReader::expectPunct(char c) {
  if (!peekPunct(c)) fail(std::string("'") + c + "' expected");
  next();
}

}  // namespace rc
