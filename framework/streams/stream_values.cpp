// The form stream's value layer: kinds, the checked input cursor, the output buffer.
#include "framework/streams/stream_values.h"

#include <cstring>
#include <utility>

#include "framework/streams/hex.h"

// Turns stream bytes into checked values and values back into bytes. The input side is one cursor:
// a kind byte is read first, then the payload belonging to that kind, and both advance the shared
// position. Lengths are compared with the bytes left before anything is taken. A failure throws an
// error holding a byte offset but no object path, which WithPlace can add as the exception travels
// outwards. The output side appends a kind byte followed by its payload, picking the smallest kind
// for integers and strings.
const char* ValueKindText(TValueKind kind) {
  switch (kind) {
    case TValueKind::Null: return "an end marker";
    case TValueKind::List: return "a list";
    case TValueKind::Int8:
    case TValueKind::Int16:
    case TValueKind::Int32: return "an integer";
    case TValueKind::Extended: return "a float";
    case TValueKind::String: return "a string";
    case TValueKind::Ident: return "an identifier";
    case TValueKind::False: return "False";
    case TValueKind::True: return "True";
    case TValueKind::Binary: return "binary data";
    case TValueKind::Set: return "a set";
    case TValueKind::LString: return "a long string";
    case TValueKind::Nil: return "nil";
    case TValueKind::Collection: return "a collection";
  }
  // Reached when a number cast to TValueKind matches no case above.
  return "an unknown value";
}

bool IsIntegerKind(TValueKind kind) {
  return kind == TValueKind::Int8 || kind == TValueKind::Int16 || kind == TValueKind::Int32;
}

// Works byte by byte, so a UTF-8 "é" becomes \xC3\xA9. A backslash passes unchanged, which makes a
// second escaping harmless: WithPlace can send escaped text through the constructor again.
std::string EscapeForMessage(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c >= 32 && c <= 126) {
      out += char(c);
    } else {
      out += "\\x";
      AppendHex(out, c, 2);
    }
  }
  return out;
}

namespace {
std::string PlaceText(size_t offset, size_t line, size_t column) {
  std::string byte = "byte " + std::to_string(offset);
  if (!line) return byte;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (" + byte + ")";
}

std::string ErrorMessage(const std::string& file, size_t offset, size_t line, size_t column, const std::string& where,
                         const std::string& what) {
  std::string at = EscapeForMessage(what) + " at " + PlaceText(offset, line, column);
  std::string message = where.empty() ? at : EscapeForMessage(where) + ": " + at;
  return file.empty() ? message : EscapeForMessage(file) + ": " + message;
}
}  // namespace

EStreamReadError::EStreamReadError(size_t offset, std::string where, std::string what)
    : EStreamReadError(offset, 0, 0, std::move(where), std::move(what)) {}

EStreamReadError::EStreamReadError(size_t offset, size_t line, size_t column, std::string where, std::string what)
    : EStreamReadError({}, offset, line, column, std::move(where), std::move(what)) {}

EStreamReadError::EStreamReadError(std::string file, size_t offset, size_t line, size_t column, std::string where,
                                   std::string what)
    : EReadError(ErrorMessage(file, offset, line, column, where, what)), offset_(offset), line_(line), column_(column),
      where_(EscapeForMessage(where)), what_(EscapeForMessage(what)), file_(std::move(file)) {}

std::string EStreamReadError::Place() const { return PlaceText(offset_, line_, column_); }

// where_ and what_ are escaped already, and escaping leaves escaped text as it is.
EStreamReadError EStreamReadError::InFile(const std::string& path) const {
  return EStreamReadError(path, offset_, line_, column_, where_, what_);
}

std::string QuoteForMessage(std::string_view s) { return "'" + EscapeForMessage(s) + "'"; }

std::string WithoutPlace(std::string_view where, std::string_view what) {
  // Each tail of where that starts at a dot: "F.V.Samples", "V.Samples", "Samples".
  for (size_t from = 0; from < where.size();) {
    std::string_view tail = where.substr(from);
    if (what.size() > tail.size() + 2 && what.substr(0, tail.size()) == tail && what.substr(tail.size(), 2) == ": ")
      return std::string(what.substr(tail.size() + 2));
    size_t dot = where.find('.', from);
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  return std::string(what);
}

// Call this only inside a catch handler: the bare throw rethrows the exception being handled, and
// without one the program terminates. A path already present is kept, so the innermost caller that
// names a place wins. Other exceptions come back unchanged.
std::exception_ptr WithPlace(const std::string& where) {
  try {
    throw;
  } catch (const EStreamReadError& e) {
    if (e.Where().empty() && !where.empty())
      return std::make_exception_ptr(EStreamReadError(e.Offset(), e.Line(), e.Column(), where, e.What()));
  } catch (...) {
  }
  return std::current_exception();
}

// ---- TStreamIn ----------------------------------------------------------------

void TStreamIn::Fail(size_t offset, const std::string& what) const {
  throw EStreamReadError(offset, "", what);
}

uint8_t TStreamIn::ReadByte(const char* what) {
  if (pos_ >= data_.size()) Fail(pos_, std::string("stream ends before ") + what);
  return data_[pos_++];
}

uint8_t TStreamIn::PeekByte(const char* what) const {
  if (pos_ >= data_.size()) Fail(pos_, std::string("stream ends before ") + what);
  return data_[pos_];
}

std::span<const uint8_t> TStreamIn::ReadBytes(size_t count, const char* what) {
  // Comparing with what is left, rather than adding count to the position, cannot overflow for a
  // huge count.
  if (count > Remaining())
    Fail(pos_, std::string(what) + " of " + std::to_string(count) + " bytes runs past the end of the stream (" +
                   std::to_string(Remaining()) + " left)");
  // The result is a view into the stream's data, not a copy, so it must not outlive those bytes.
  auto out = data_.subspan(pos_, count);
  pos_ += count;
  return out;
}

std::string TStreamIn::ReadShortString(const char* what) {
  size_t start = pos_;
  uint8_t len = ReadByte(what);
  // Checked here although ReadBytes checks too, so that the error points at the length byte
  // instead of the byte after it.
  if (len > Remaining()) {
    Fail(start, std::string("length byte ") + std::to_string(len) + " of " + what + " runs past the end (" +
                    std::to_string(Remaining()) + " bytes left)");
  }
  auto bytes = ReadBytes(len, what);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TStreamIn::ReadSignature() {
  if (Remaining() < 4 || std::memcmp(data_.data() + pos_, kFormSignature, 4) != 0)
    Fail(pos_, "not a form stream: the signature \"TPF0\" is missing");
  pos_ += 4;
}

TValueKind TStreamIn::ReadKind() {
  // ReadByte moves the position, so the kind's own offset is kept for the message.
  size_t at = pos_;
  uint8_t k = ReadByte("a value");
  if (k > kLastValueKind) Fail(at, "unknown value kind " + std::to_string(k));
  return TValueKind(k);
}

TValueKind TStreamIn::PeekKind() const {
  uint8_t k = PeekByte("a value");
  if (k > kLastValueKind) Fail(pos_, "unknown value kind " + std::to_string(k));
  return TValueKind(k);
}

// The kind byte must already have been consumed; only the payload is read here.
int32_t TStreamIn::ReadIntegerPayload(TValueKind kind) {
  switch (kind) {
    case TValueKind::Int8: return int8_t(ReadBytes(1, "an Int8")[0]);
    case TValueKind::Int16: {
      auto b = ReadBytes(2, "an Int16");
      // Going through uint16_t restores the sign: bytes FE FF give 0xFFFE, which becomes -2.
      return int16_t(uint16_t(b[0] | (b[1] << 8)));
    }
    case TValueKind::Int32: return int32_t(ReadUInt32("an Int32"));
    default: Fail(pos_, "not an integer kind");
  }
}

uint32_t TStreamIn::ReadUInt32(const char* what) {
  auto b = ReadBytes(4, what);
  // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

TExtended80 TStreamIn::ReadExtendedPayload() { return TExtended80::FromBytes(ReadBytes(10, "an Extended").data()); }

std::span<const uint8_t> TStreamIn::ReadLengthPrefixed(const char* what) {
  size_t start = pos_;
  uint32_t len = ReadUInt32(what);
  if (len > Remaining())
    Fail(start, std::string("length ") + std::to_string(len) + " of " + what + " runs past the end (" +
                    std::to_string(Remaining()) + " bytes left)");
  return ReadBytes(len, what);
}

// Moves past a value whose kind byte is already read. Lists and collections recurse with depth +
// 1, and the limit keeps deeply nested input from exhausting the call stack.
void TStreamIn::SkipPayload(TValueKind kind, int depth) {
  if (depth > kMaxNesting) Fail(pos_, "values nested more than " + std::to_string(kMaxNesting) + " deep");
  switch (kind) {
    case TValueKind::Null:
    case TValueKind::False:
    case TValueKind::True:
    case TValueKind::Nil: return;
    case TValueKind::Int8:
    case TValueKind::Int16:
    case TValueKind::Int32: ReadIntegerPayload(kind); return;
    case TValueKind::Extended: ReadExtendedPayload(); return;
    case TValueKind::String:
    case TValueKind::Ident: ReadShortString("a string"); return;
    case TValueKind::Binary: ReadLengthPrefixed("binary data"); return;
    case TValueKind::LString: ReadLengthPrefixed("a long string"); return;
    case TValueKind::Set:
      // A set has no count; an empty string ends it and is consumed too.
      while (!ReadShortString("a set element").empty()) {}
      return;
    case TValueKind::List:
      for (TValueKind k = ReadKind(); k != TValueKind::Null; k = ReadKind()) SkipPayload(k, depth + 1);
      return;
    case TValueKind::Collection:
      // Each item is a run of name and value pairs closed by an empty name. The order value is
      // read but not used.
      for (std::optional<int32_t> order; NextCollectionItem(order);)
        while (!ReadShortString("a property name").empty()) SkipPayload(ReadKind(), depth + 1);
      return;
  }
}

// Leaves the cursor at the item's first entry, or returns false with the collection's end marker
// consumed. Int8 5 followed by List sets order to 5; a bare List leaves it empty.
bool TStreamIn::NextCollectionItem(std::optional<int32_t>& order) {
  order.reset();
  TValueKind k = ReadKind();
  if (k == TValueKind::Null) return false;
  if (IsIntegerKind(k)) {
    order = ReadIntegerPayload(k);
    size_t at = pos_;
    if (ReadKind() != TValueKind::List) Fail(at, "a collection item's order value is not followed by its entries");
  } else if (k != TValueKind::List) {
    // The kind is a single byte already read, so its offset is one back.
    Fail(pos_ - 1, std::string("a collection item expected, found ") + ValueKindText(k));
  }
  return true;
}

// ---- TStreamOut ---------------------------------------------------------------

namespace {
// Before anything is written, so that a refused value leaves the buffer as it was.
void CheckShortString(std::string_view s) {
  if (s.size() > 255)
    throw EWriteError("\"" + std::string(s.substr(0, 20)) + "...\" is longer than 255 characters");
}
}  // namespace

void TStreamOut::WriteShortString(std::string_view s) {
  CheckShortString(s);
  WriteByte(uint8_t(s.size()));
  WriteBytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

void TStreamOut::WriteUInt32(uint32_t v) {
  for (int i = 0; i < 4; ++i) WriteByte(uint8_t(v >> (8 * i)));
}

void TStreamOut::WriteInteger(int32_t v) {
  // Both range ends belong to the smaller kind: 127 takes Int8, 128 takes Int16 with bytes 80 00,
  // and 40000 takes Int32.
  if (v >= -128 && v <= 127) {
    WriteKind(TValueKind::Int8);
    WriteByte(uint8_t(v));
  } else if (v >= -32768 && v <= 32767) {
    WriteKind(TValueKind::Int16);
    WriteByte(uint8_t(v));
    WriteByte(uint8_t(v >> 8));
  } else {
    WriteKind(TValueKind::Int32);
    WriteUInt32(uint32_t(v));
  }
}

void TStreamOut::WriteExtended(TExtended80 v) {
  WriteKind(TValueKind::Extended);
  auto b = v.Bytes();
  WriteBytes(b);
}

void TStreamOut::WriteString(std::string_view s) {
  // One length byte reaches 255; a string of 256 bytes becomes an LString with length bytes 00 01
  // 00 00.
  if (s.size() <= 255) {
    WriteKind(TValueKind::String);
    WriteShortString(s);
  } else {
    WriteKind(TValueKind::LString);
    WriteUInt32(uint32_t(s.size()));
    WriteBytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
  }
}

void TStreamOut::WriteIdent(std::string_view s) {
  // WriteShortString checks as well, but only after the kind byte would have been appended.
  CheckShortString(s);
  WriteKind(TValueKind::Ident);
  WriteShortString(s);
}
