// Binary form stream to text (see text_form.h).
#include <cstring>

#include "framework/core/identifiers.h"
#include "framework/core/object.h"
#include "framework/streams/hex.h"
#include "framework/streams/stream_values.h"
#include "framework/streams/text_form.h"

// Recognises a binary form stream by its first four bytes and renders such a stream as text in one
// forward pass. The converter reads through a bounds-checked cursor and appends to a single
// string, with records, entries and values calling each other as they nest. It refuses names and
// identifiers that the text reader would take for something else. The current object path and
// property are kept as it goes, so that errors from the cursor, which knows only offsets, can be
// given a place.
bool HasFormSignature(std::span<const uint8_t> data) {
  return data.size() >= 4 && std::memcmp(data.data(), kFormSignature, 4) == 0;
}

namespace {


// open tells whether the output is inside quotes. Carriage return and line feed between a and b
// give 'a'#13#10'b' with no spaces, since the reader joins only pieces that touch. A digit after a
// code cannot lengthen it, because printable characters are put in quotes. The result holds no
// line break.
std::string Quote(std::string_view s) {
  if (s.empty()) return "''";
  std::string out;
  bool open = false;
  // unsigned char keeps bytes above 127 positive, so byte 200 is written as #200.
  for (unsigned char c : s) {
    if (c >= 32 && c <= 126) {
      if (!open) out += '\'', open = true;
      if (c == '\'') out += "''";
      else out += char(c);
    } else {
      if (open) out += '\'', open = false;
      out += '#' + std::to_string(c);
    }
  }
  if (open) out += '\'';
  return out;
}

class BinaryToText {
 public:
  explicit BinaryToText(std::span<const uint8_t> data) : in_(data) {}

  std::string Run() {
    try {
      in_.ReadSignature();
      Record(0);
      if (!in_.AtEnd())
        Fail(in_.Offset(), "unexpected data after the end of the root record");
    } catch (const EStreamReadError&) {
      // The value layer does not know the place; it is still recorded here.
      std::rethrow_exception(WithPlace(Where()));
    }
    // Moves the result out, so a converter serves for one run.
    return std::move(out_);
  }

 private:
  // Gives for example "Form1.Caption", or just the record's path while no entry is being read.
  std::string Where() const {
    if (entry_.empty()) return path_;
    return path_.empty() ? entry_ : path_ + "." + entry_;
  }

  [[noreturn]] void Fail(size_t offset, const std::string& what) const {
    throw EStreamReadError(offset, Where(), what);
  }

  void Indent(int level) { out_.append(size_t(level) * 2, ' '); }

  std::string Name(const char* what, bool dotted, bool mayBeEmpty) {
    // Taken before the read, so that the error points at the length byte.
    size_t at = in_.Offset();
    std::string s = in_.ReadShortString(what);
    // An empty name is the end of the entries, or a component without a name; the caller knows
    // which.
    if (s.empty() && mayBeEmpty) return s;
    if (!(dotted ? IsDottedIdent(s) : IsValidIdent(s)))
      Fail(at, std::string(what) + " " + Quote(s) + " is not an identifier");
    return s;
  }

  void Record(int level) {
    if (level > TStreamIn::kMaxNesting)
      Fail(in_.Offset(), "child records nested more than " + std::to_string(TStreamIn::kMaxNesting) + " deep");
    // The two reads must stay in this order, class before name, although the text shows them the
    // other way round.
    std::string className = Name("a class name", false, false);
    std::string name = Name("a component name", false, true);
    std::string outerPath = path_;
    path_ += (path_.empty() ? "" : ".") + (name.empty() ? "<" + className + ">" : name);
    Indent(level);
    out_ += name.empty() ? "object " + className + "\n" : "object " + name + ": " + className + "\n";
    Entries(level + 1, 0);
    while (in_.PeekByte("a child record or the end of the children") != 0) Record(level + 1);
    // Takes the zero byte that the loop above only peeked at. A child starts with the length of
    // its class name, which cannot be zero, so the two are never confused.
    in_.ReadByte("the end of the children");
    Indent(level);
    out_ += "end\n";
    // Skipped when an exception passes through, so Run can still name the record that failed.
    path_ = outerPath;
  }

  // Name = value lines up to the empty name.
  void Entries(int level, int depth) {
    for (;;) {
      size_t at = in_.Offset();
      std::string name = Name("a property name", true, true);
      if (name.empty()) return;
      // The reader would take these words as grammar, not as a property name.
      if (SameText(name, "object") || SameText(name, "end") || SameText(name, "item"))
        Fail(at, "a property named " + name + " cannot be written as text");
      // A collection inside a value calls Entries again, so the outer name is put back afterwards.
      // While an item is read, errors name the item's own property.
      std::string outerEntry = entry_;
      entry_ = name;
      Indent(level);
      out_ += name + " = ";
      Value(in_.ReadKind(), level, depth);
      out_ += '\n';
      entry_ = outerEntry;
    }
  }

  void Value(TValueKind kind, int level, int depth) {
    // The caller has just read the kind byte, so it lies one byte back.
    size_t at = in_.Offset() - 1;
    if (depth > TStreamIn::kMaxNesting)
      Fail(at, "values nested more than " + std::to_string(TStreamIn::kMaxNesting) + " deep");
    switch (kind) {
      // The List case stops at its own end marker before calling Value, so this is reached when an
      // entry has Null as its value.
      case TValueKind::Null: Fail(at, "an end marker where a value belongs");
      case TValueKind::Int8:
      case TValueKind::Int16:
      case TValueKind::Int32: out_ += std::to_string(in_.ReadIntegerPayload(kind)); return;
      case TValueKind::Extended: out_ += FormatExtended(in_.ReadExtendedPayload()); return;
      case TValueKind::String: out_ += Quote(in_.ReadShortString("a string")); return;
      // Both string kinds look the same in text; on the way back the length decides which one is
      // written.
      case TValueKind::LString: {
        auto b = in_.ReadLengthPrefixed("a long string");
        out_ += Quote({reinterpret_cast<const char*>(b.data()), b.size()});
        return;
      }
      case TValueKind::Ident: {
        std::string s = in_.ReadShortString("an identifier");
        if (!IsDottedIdent(s)) Fail(at, "identifier " + Quote(s) + " is not an identifier");
        // The reader tests for these words before it writes an Ident, so the value would change
        // its kind.
        if (SameText(s, "False") || SameText(s, "True") || SameText(s, "nil"))
          Fail(at, "identifier " + s + " would read back as a different kind");
        out_ += s;
        return;
      }
      case TValueKind::False: out_ += "False"; return;
      case TValueKind::True: out_ += "True"; return;
      case TValueKind::Nil: out_ += "nil"; return;
      case TValueKind::Set: {
        out_ += '[';
        bool first = true;
        for (;;) {
          size_t elementAt = in_.Offset();
          std::string e = in_.ReadShortString("a set element");
          if (e.empty()) break;
          if (!IsDottedIdent(e)) Fail(elementAt, "set element " + Quote(e) + " is not an identifier");
          if (!first) out_ += ", ";
          out_ += e;
          first = false;
        }
        out_ += ']';
        return;
      }
      case TValueKind::List: {
        out_ += '(';
        // Each value goes on its own line, with ')' straight after the last; an empty list gives
        // "()".
        for (TValueKind k = in_.ReadKind(); k != TValueKind::Null; k = in_.ReadKind()) {
          out_ += '\n';
          Indent(level + 1);
          Value(k, level + 1, depth + 1);
        }
        out_ += ')';
        return;
      }
      case TValueKind::Binary: {
        auto b = in_.ReadLengthPrefixed("binary data");
        out_ += '{';
        for (size_t i = 0; i < b.size(); ++i) {
          // Up to 32 bytes stay on the entry's line. Longer data starts on a new line and breaks
          // after every 32: 40 bytes break before byte 0 and byte 32. The reader skips this space.
          if (b.size() > 32 && i % 32 == 0) {
            out_ += '\n';
            Indent(level + 1);
          }
          AppendHex(out_, b[i], 2);
        }
        out_ += '}';
        return;
      }
      case TValueKind::Collection: {
        out_ += '<';
        for (std::optional<int32_t> order; in_.NextCollectionItem(order);) {
          out_ += '\n';
          Indent(level + 1);
          out_ += "item";
          if (order) out_ += " [" + std::to_string(*order) + "]";
          out_ += '\n';
          // The zero byte that closes the item reads as an empty property name, so Entries
          // consumes it and returns.
          Entries(level + 2, depth + 1);
          Indent(level + 1);
          out_ += "end";
        }
        out_ += '>';
        return;
      }
    }
  }

  TStreamIn in_;
  std::string out_;
  std::string path_;
  // The innermost property being read, empty between entries; path_ above holds the open records
  // joined by dots.
  std::string entry_;
};

}  // namespace

std::string FormBinaryToText(std::span<const uint8_t> binary) { return BinaryToText(binary).Run(); }
