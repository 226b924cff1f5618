// Text form to binary form stream (see text_form.h).
#include <algorithm>
#include <cstdint>
#include <optional>

#include "framework/core/identifiers.h"
#include "framework/core/object.h"
#include "framework/streams/hex.h"
#include "framework/streams/stream_values.h"
#include "framework/streams/text_form.h"

namespace {

// Turns form text into the binary stream in one forward pass, without building a tree. A lexer
// scans tokens on demand with one token of lookahead, and a recursive descent parser pulls them
// and writes the bytes of each piece as soon as it is recognised. While writing, the parser can
// note which token the next bytes came from, so that a later error in the binary can be traced to
// the text. Errors start out with a byte offset and gain the object path, line and column at the
// top of the parser.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class Tok { End, Ident, Integer, Float, String, Punct };

// kind decides which of the value fields means anything; the others keep their defaults. offset is
// the token's first byte, and both error messages and the map point there.
struct Token {
  Tok kind = Tok::End;
  size_t offset = 0;
  std::string text;  // Ident: the name; String: the characters
  int32_t integer = 0;
  TExtended80 real;
  char punct = 0;
};

// Token scanning and HexBytes share pos_. Once a token has been peeked, pos_ already lies past it,
// so HexBytes must be called directly after Next() has returned the '{', with nothing peeked in
// between.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  // The place stays empty because the lexer does not know which object it is in; Run fills it in.
  [[noreturn]] void Fail(size_t offset, const std::string& what) const { throw EStreamReadError(offset, "", what); }

  // The reference is to the single lookahead slot, so it is good until the next token is scanned
  // into it.
  const Token& Peek() {
    if (!peeked_) {
      next_ = Scan();
      peeked_ = true;
    }
    return next_;
  }
  Token Next() {
    Peek();
    peeked_ = false;
    // next_ is left moved-from, which does no harm because peeked_ is now false and the next Peek
    // scans over it.
    return std::move(next_);
  }

  // The hex bytes of binary data, after its '{', up to and including '}'.
  std::vector<uint8_t> HexBytes() {
    std::vector<uint8_t> out;
    // The high digit waiting for its partner, or -1 between bytes. In {4A} the 4 waits, then A
    // completes 4 * 16 + 10 = 74. Space is skipped before each digit, so the data may be spread
    // over several lines.
    int high = -1;
    for (;;) {
      SkipSpace();
      if (pos_ >= s_.size()) Fail(pos_, "binary data is not closed by '}'");
      char c = s_[pos_];
      if (c == '}') {
        if (high >= 0) Fail(pos_, "binary data has an odd number of hex digits");
        ++pos_;
        return out;
      }
      int v = HexDigitValue(c);
      if (v < 0) Fail(pos_, "binary data holds " + Describe(c) + ", not a hex digit");
      ++pos_;
      if (high < 0) high = v;
      else out.push_back(uint8_t(high * 16 + v)), high = -1;
    }
  }

 private:
  static std::string Describe(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 33 && u <= 126) return std::string("'") + c + "'";
    return "character #" + std::to_string(u);
  }

  // Spaces, line ends and comments ("//" to the end of the line).
  void SkipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  Token Scan() {
    SkipSpace();
    Token t;
    t.offset = pos_;
    // The default token is an End token. Its offset is the text's size, so an error about it
    // points just past the last byte.
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    if (IsIdentStart(c)) {
      t.kind = Tok::Ident;
      while (pos_ < s_.size()) {
        // A dot joins two names only when another name follows it, so "Font.Size" is one token,
        // while in "Font." the dot is left over and fails as the next token.
        if (IsIdentChar(s_[pos_])) ++pos_;
        else if (s_[pos_] == '.' && pos_ + 1 < s_.size() && IsIdentStart(s_[pos_ + 1])) ++pos_;
        else break;
      }
      t.text = std::string(s_.substr(t.offset, pos_ - t.offset));
      return t;
    }
    if (c == '\'' || c == '#') return ScanString(t);
    if (c == '$') return ScanHex(t);
    // A sign or dot starts a number only with a digit or dot behind it; a lone '-' falls through
    // to the error at the end.
    if (IsDigit(c) || ((c == '-' || c == '+' || c == '.') && pos_ + 1 < s_.size() &&
                       (IsDigit(s_[pos_ + 1]) || s_[pos_ + 1] == '.')))
      return ScanNumber(t);
    if (std::string_view("=:[](){}<>,").find(c) != std::string_view::npos) {
      t.kind = Tok::Punct;
      t.punct = c;
      ++pos_;
      return t;
    }
    Fail(pos_, "unexpected " + Describe(c));
  }

  // Quoted runs and # codes that touch form one token: 'a'#13#10'b' gives four characters. A space
  // between them would end the string, and the rest would become a separate token.
  Token& ScanString(Token& t) {
    t.kind = Tok::String;
    while (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '#')) {
      if (s_[pos_] == '\'') {
        size_t open = pos_++;
        for (;;) {
          // A quoted run may not cross a line end. The error points at the opening quote, which is
          // more useful than the place where the line ran out.
          if (pos_ >= s_.size() || s_[pos_] == '\n' || s_[pos_] == '\r') Fail(open, "string is not closed");
          if (s_[pos_] == '\'') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
              t.text += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          t.text += s_[pos_++];
        }
      } else {
        size_t at = pos_++;
        unsigned value = 0;
        size_t digits = 0;
        while (pos_ < s_.size() && IsDigit(s_[pos_]) && digits < 4) value = value * 10 + unsigned(s_[pos_++] - '0'), ++digits;
        // The loop takes at most four digits, so value cannot overflow. Leading zeros pass (#0013
        // is 13), but a fifth digit is refused instead of being taken as the start of something
        // else.
        if (digits == 0 || value > 255 || (pos_ < s_.size() && IsDigit(s_[pos_])))
          Fail(at, "character code after '#' must be 0 to 255");
        t.text += char(value);
      }
    }
    return t;
  }

  // $hex: an integer (up to 8 digits, the 32-bit pattern), or the float
  // pattern $SSSS:MMMMMMMMMMMMMMMM.
  Token& ScanHex(Token& t) {
    size_t start = pos_++;
    while (pos_ < s_.size() && HexDigitValue(s_[pos_]) >= 0) ++pos_;
    // The colon is what tells a float pattern from an integer. ParseExtended gets the whole text
    // including the '$' and judges the digit counts.
    if (pos_ < s_.size() && s_[pos_] == ':') {
      ++pos_;
      while (pos_ < s_.size() && HexDigitValue(s_[pos_]) >= 0) ++pos_;
      auto v = ParseExtended(s_.substr(start, pos_ - start));
      if (!v) Fail(start, "a float pattern is $ with 4 hex digits, ':' and 16 hex digits");
      t.kind = Tok::Float;
      t.real = *v;
      return t;
    }
    size_t digits = pos_ - start - 1;
    if (digits == 0 || digits > 8) Fail(start, "a hex integer has 1 to 8 digits");
    uint32_t v = 0;
    // Eight digits fill exactly 32 bits, so the sum cannot overflow. The pattern is then taken as
    // signed: $FFFFFFFF is -1.
    for (size_t i = start + 1; i < pos_; ++i) v = v * 16 + uint32_t(HexDigitValue(s_[i]));
    t.kind = Tok::Integer;
    t.integer = int32_t(v);
    return t;
  }

  // Gathers the characters loosely and leaves the exact shape of a float to ParseExtended. A dot
  // or an exponent makes it a Float whatever its value, so 10 is an Integer but 1e1 is a Float.
  Token& ScanNumber(Token& t) {
    size_t start = pos_;
    if (s_[pos_] == '-' || s_[pos_] == '+') ++pos_;
    bool isFloat = false;
    while (pos_ < s_.size() && (IsDigit(s_[pos_]) || s_[pos_] == '.')) {
      if (s_[pos_] == '.') isFloat = true;
      ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      isFloat = true;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
      while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    }
    // Without this, "12abc" would split into a number and an identifier, and the error would turn
    // up later in a less obvious place.
    if (pos_ < s_.size() && IsIdentChar(s_[pos_])) Fail(start, "malformed number");
    std::string_view text = s_.substr(start, pos_ - start);
    if (isFloat) {
      auto v = ParseExtended(text);
      if (!v) Fail(start, "malformed float " + std::string(text));
      t.kind = Tok::Float;
      t.real = *v;
      return t;
    }
    bool negative = text[0] == '-';
    int64_t v = 0;
    for (char c : text.substr(text[0] == '-' || text[0] == '+' ? 1 : 0)) {
      v = v * 10 + (c - '0');
      // Stopping above 2^32 keeps v far from the limits of int64_t however many digits follow. The
      // value is by then out of range with either sign, so the check below still refuses it.
      if (v > int64_t(1) << 32) break;
    }
    if (negative) v = -v;
    // The range is checked after the sign is applied, so -2147483648 passes while 2147483648 does
    // not.
    if (v < INT32_MIN || v > INT32_MAX) Fail(start, "integer " + std::string(text) + " out of range");
    t.kind = Tok::Integer;
    t.integer = int32_t(v);
    return t;
  }

  std::string_view s_;
  size_t pos_ = 0;
  Token next_;
  bool peeked_ = false;
};

class TextToBinary {
 public:
  TextToBinary(std::string_view text, std::vector<uint8_t>& out, TTextFormMap* map)
      : text_(text), lex_(text), out_(out), map_(map) {}

  void Run() {
    try {
      out_.WriteSignature();
      Token t = lex_.Next();
      if (!IsWord(t, "object")) Fail(t, "a form text starts with 'object'");
      Record(0);
      if (lex_.Peek().kind != Tok::End) Fail(lex_.Peek(), "text after the root object's 'end'");
    } catch (const EStreamReadError&) {
      // The object path where the lexer did not know it, then the line and column.
      try {
        std::rethrow_exception(WithPlace(Where()));
      } catch (const EStreamReadError& e) {
        throw ErrorInText(e, text_, e.Offset());
      }
    }
  }

 private:
  static bool IsWord(const Token& t, const char* word) { return t.kind == Tok::Ident && SameText(t.text, word); }

  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tok::End: return "the end of the text";
      case Tok::Ident: return "'" + t.text + "'";
      case Tok::Integer:
      case Tok::Float: return "a number";
      case Tok::String: return "a string";
      case Tok::Punct: return std::string("'") + t.punct + "'";
    }
    return "something else";
  }

  // The object path and the entry being read.
  std::string Where() const { return entry_.empty() ? path_ : path_ + "." + entry_; }

  [[noreturn]] void Fail(const Token& t, const std::string& what) const {
    throw EStreamReadError(t.offset, Where(), what + ", found " + Describe(t));
  }

  void Expect(char punct, const char* what) {
    Token t = lex_.Next();
    if (t.kind != Tok::Punct || t.punct != punct) Fail(t, std::string("expected '") + punct + "' " + what);
  }

  // Records that the bytes written next come from the token t.
  void Mark(const Token& t) {
    if (map_) map_->Add(out_.Size(), t.offset);
  }

  void ShortString(const Token& t, const std::string& s) {
    if (s.size() > 255) throw EStreamReadError(t.offset, Where(), "a name longer than 255 characters");
    Mark(t);
    out_.WriteShortString(s);
  }

  // Class and component names may not be dotted, although the lexer accepts dots; the binary to
  // text direction refuses them too.
  Token PlainIdent(const char* what) {
    Token t = lex_.Next();
    if (t.kind != Tok::Ident || t.text.find('.') != std::string::npos) Fail(t, std::string("expected ") + what);
    return t;
  }

  // "object Name: Class" or "object Class", after the word object.
  void Record(int depth) {
    if (depth > TStreamIn::kMaxNesting)
      Fail(lex_.Peek(), "child records nested more than " + std::to_string(TStreamIn::kMaxNesting) + " deep");
    Token first = PlainIdent("a class or component name after 'object'");
    Token className = first;
    std::string name;
    if (lex_.Peek().kind == Tok::Punct && lex_.Peek().punct == ':') {
      lex_.Next();
      name = first.text;
      className = PlainIdent("a class name after ':'");
    }
    ShortString(className, className.text);
    ShortString(first, name);
    std::string outerPath = path_;
    path_ += (path_.empty() ? "" : ".") + (name.empty() ? "<" + className.text + ">" : name);

    bool children = false;
    for (;;) {
      Token t = lex_.Next();
      if (IsWord(t, "object")) {
        Mark(t);
        if (!children) out_.WriteByte(0), children = true;
        Record(depth + 1);
      } else if (IsWord(t, "end")) {
        Mark(t);
        if (!children) out_.WriteByte(0);
        out_.WriteByte(0);
        break;
      } else if (t.kind == Tok::Ident) {
        if (children) Fail(t, "entries come before the child objects");
        // Values nest from 0 in every record, as the binary stream counts them.
        Entry(t, 0);
      } else {
        Fail(t, "expected an entry, 'object' or 'end'");
      }
    }
    path_ = outerPath;
  }

  // The words of the text form's grammar cannot name an entry: the binary
  // to text direction could not write it back.
  void Entry(const Token& name, int depth) {
    if (IsWord(name, "item")) Fail(name, "'item' belongs in a collection");
    if (IsWord(name, "object") || IsWord(name, "end"))
      Fail(name, "'" + name.text + "' is a word of the form text, not a property name");
    Token equals = lex_.Next();
    if (equals.kind != Tok::Punct || equals.punct != '=') Fail(equals, "expected '=' after " + name.text);
    std::string outerEntry = entry_;
    entry_ = name.text;
    // A value starts on the line of its '=' (as the writer writes it), so
    // that a missing one is reported there, not at whatever comes next.
    const Token& next = lex_.Peek();
    size_t after = equals.offset + 1;
    if (next.kind == Tok::End || text_.substr(after, next.offset - after).find_first_of("\r\n") != std::string_view::npos)
      throw EStreamReadError(after, Where(), "expected a value after '=' on its line");
    ShortString(name, name.text);
    Value(depth);
    entry_ = outerEntry;
  }

  void Value(int depth) {
    Token t = lex_.Next();
    if (depth > TStreamIn::kMaxNesting)
      Fail(t, "values nested more than " + std::to_string(TStreamIn::kMaxNesting) + " deep");
    Mark(t);
    switch (t.kind) {
      case Tok::Integer: out_.WriteInteger(t.integer); return;
      case Tok::Float: out_.WriteExtended(t.real); return;
      case Tok::String: out_.WriteString(t.text); return;
      case Tok::Ident:
        if (SameText(t.text, "False")) out_.WriteKind(TValueKind::False);
        else if (SameText(t.text, "True")) out_.WriteKind(TValueKind::True);
        else if (SameText(t.text, "nil")) out_.WriteKind(TValueKind::Nil);
        else out_.WriteKind(TValueKind::Ident), ShortString(t, t.text);
        return;
      case Tok::Punct:
        switch (t.punct) {
          case '[': Set(); return;
          case '(': List(depth); return;
          case '{': {
            std::vector<uint8_t> data = lex_.HexBytes();
            out_.WriteKind(TValueKind::Binary);
            out_.WriteUInt32(uint32_t(data.size()));
            out_.WriteBytes(data);
            return;
          }
          case '<': Collection(depth); return;
          default: break;
        }
        break;
      case Tok::End: break;
    }
    Fail(t, "expected a value");
  }

  // [a, b] becomes the bytes 0B 01 61 01 62 00, and [] becomes 0B 00. An element is never empty,
  // so the closing zero cannot be mistaken for one. A comma must be followed by another element.
  void Set() {
    out_.WriteKind(TValueKind::Set);
    if (lex_.Peek().kind == Tok::Punct && lex_.Peek().punct == ']') {
      lex_.Next();
    } else {
      for (;;) {
        Token e = lex_.Next();
        if (e.kind != Tok::Ident) Fail(e, "expected a set element");
        ShortString(e, e.text);
        Token sep = lex_.Next();
        if (sep.kind == Tok::Punct && sep.punct == ']') break;
        if (sep.kind != Tok::Punct || sep.punct != ',') Fail(sep, "expected ',' or ']' in a set");
      }
    }
    out_.WriteByte(0);
  }

  // Values follow each other without separators: (1 2) becomes 01 02 01 02 02 00, that is List,
  // two Int8 values and Null.
  void List(int depth) {
    out_.WriteKind(TValueKind::List);
    while (!(lex_.Peek().kind == Tok::Punct && lex_.Peek().punct == ')')) {
      if (lex_.Peek().kind == Tok::End) Fail(lex_.Peek(), "expected ')' to close the list");
      Value(depth + 1);
    }
    lex_.Next();
    out_.WriteKind(TValueKind::Null);
  }

  // <item [5] Left = 1 end> becomes Collection, Int8 5, List, the name Left, Int8 1, then two zero
  // bytes: one ends the item's entries, the other the collection.
  void Collection(int depth) {
    out_.WriteKind(TValueKind::Collection);
    for (;;) {
      Token t = lex_.Next();
      Mark(t);
      if (t.kind == Tok::Punct && t.punct == '>') break;
      if (!IsWord(t, "item")) Fail(t, "expected 'item' or '>' in a collection");
      if (lex_.Peek().kind == Tok::Punct && lex_.Peek().punct == '[') {
        lex_.Next();
        Token order = lex_.Next();
        if (order.kind != Tok::Integer) Fail(order, "expected an integer order value");
        out_.WriteInteger(order.integer);
        Expect(']', "after the order value");
      }
      out_.WriteKind(TValueKind::List);
      for (;;) {
        Token e = lex_.Next();
        Mark(e);
        if (IsWord(e, "end")) break;
        if (e.kind != Tok::Ident) Fail(e, "expected an entry or 'end' in a collection item");
        Entry(e, depth + 1);
      }
      out_.WriteByte(0);
    }
    out_.WriteKind(TValueKind::Null);
  }

 private:
  std::string_view text_;
  Lexer lex_;
  TStreamOut out_;
  TTextFormMap* map_;
  std::string path_;
  std::string entry_;  // the entry whose value is being read, or empty
};

}  // namespace

// A map passed in should be empty, because Add ignores offsets that do not lie past its last
// piece. After an error the bytes are discarded, but the map keeps the pieces noted so far.
std::vector<uint8_t> FormTextToBinary(std::string_view text, TTextFormMap* map) {
  std::vector<uint8_t> bytes;
  TextToBinary(text, bytes, map).Run();
  return bytes;
}

void TTextFormMap::Add(size_t binaryOffset, size_t textOffset) {
  // Keeps the offsets strictly increasing, as the search in TextOffset needs. When two tokens
  // claim the same byte the first wins: a second child's class name starts where its 'object' was
  // marked.
  if (!pieces_.empty() && pieces_.back().first >= binaryOffset) return;
  pieces_.emplace_back(binaryOffset, textOffset);
}

size_t TTextFormMap::TextOffset(size_t binaryOffset) const {
  // SIZE_MAX makes a piece that starts exactly at binaryOffset count as not greater, so the piece
  // before the result is the one that covers the byte. For "object Form1: TForm1" the pieces are
  // (4, 14) and (11, 7): byte 6 gives 14, and byte 2, in the signature, gives 0.
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), std::pair(binaryOffset, SIZE_MAX));
  return it == pieces_.begin() ? 0 : std::prev(it)->second;
}

EStreamReadError ErrorInText(const EStreamReadError& e, std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line, lineStart = i + 1;
  return EStreamReadError(offset, line, offset - lineStart + 1, e.Where(), e.What());
}
