// Reads the tokens of one resource script: names, numbers, quoted byte
// strings and punctuation, with the file and line of each for error reports.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// A script error, its text already prefixed with "file:line: ".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Token {
  enum Kind { Name, Number, String, Punct, End };
  Kind kind = End;
  std::string text;      // name, punctuation character or decoded string bytes
  uint32_t number = 0;   // value of a Number
  int line = 0;
};

// Script syntax:
//   // a comment to the end of the line
//   NAME            letters, digits and '_', not starting with a digit
//   123  0x7B       decimal or hexadecimal numbers
//   "text"          bytes; escapes \n \r \t \\ \" \0 and \xHH (two hex digits);
//                   adjacent strings join into one
//   { } , =         punctuation
class ScriptReader {
 public:
  // Reads the whole file; throws ScriptError when it cannot be read.
  explicit ScriptReader(const std::string& path);

  const std::string& path() const { return path_; }
  // The folder of the script, ending in '/', against which file names resolve.
  std::string folder() const;

  bool atEnd() const { return tokens_[pos_].kind == Token::End; }
  const Token& peek() const { return tokens_[pos_]; }
  Token next();
  bool peekPunct(char c) const;

  std::string expectName();
  uint32_t expectNumber();
  std::string expectString();  // one string or several adjacent ones, joined
  void expectPunct(char c);

  // Throws ScriptError "path:line: message" at the given line (default: the
  // line of the next token).
  [[noreturn]] void fail(const std::string& message, int line = -1) const;

 private:
  void tokenize(const std::string& text);
  std::string readString(const std::string& text, size_t& i, int& line);

  std::string path_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

}  // namespace rc
