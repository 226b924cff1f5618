// The value layer of the binary form stream: value kinds, a bounds-checked
// input cursor and an output buffer. Everything is little-endian; strings
// are single-byte characters. Every read is checked against the bytes left,
// and a bad byte raises EStreamReadError naming its offset.
//
// Layout: "TPF0", then one object record: class name and object name (short
// strings: a length byte and that many characters), entries (a property
// name, then a value) up to an empty name, child records up to a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/streams/extended.h"
#include "framework/core/exceptions.h"
#include "platform/export.h"

// The kind byte that opens each value, and what follows it.
enum class TValueKind : uint8_t {
  Null = 0,        // end of a list or collection
  List = 1,        // values up to Null
  Int8 = 2,        // 1 byte
  Int16 = 3,       // 2 bytes
  Int32 = 4,       // 4 bytes
  Extended = 5,    // 10 bytes, TExtended80
  String = 6,      // short string
  Ident = 7,       // short string
  False = 8,       // no payload
  True = 9,        // no payload
  Binary = 10,     // 32-bit length, bytes
  Set = 11,        // short strings up to an empty one
  LString = 12,    // 32-bit length, characters
  Nil = 13,        // no payload: no object
  Collection = 14, // items up to Null; an item: [integer] List entries Null
};
constexpr uint8_t kLastValueKind = 14;  // The highest known kind byte.

// The four bytes a form stream starts with.
inline constexpr char kFormSignature[4] = {'T', 'P', 'F', '0'};

// "an integer", "a float", ...: for messages.
OGLVIEW_API const char* ValueKindText(TValueKind kind);
// Whether kind is Int8, Int16 or Int32.
OGLVIEW_API bool IsIntegerKind(TValueKind kind);

// A read error at a byte offset, and for an error in a form's text also at
// a line and a column (both from 1; the column counts bytes). Message() is
// "<where>: <what> at byte N" ("... at line L, column C (byte N)" in a
// text), or without "<where>: " when the place has no name. Bytes of the
// input quoted in where and what that are not printable ASCII (escape,
// bell, ...) are shown as \xNN, so that printing a message never sends a
// terminal what a hostile stream holds.
class OGLVIEW_API EStreamReadError : public EReadError {
 public:
  // An error in binary input at byte offset; where may be empty.
  EStreamReadError(size_t offset, std::string where, std::string what);
  // An error in a form's text at line and column as well.
  EStreamReadError(size_t offset, size_t line, size_t column, std::string where, std::string what);
  size_t Offset() const { return offset_; }  // The byte offset, from 0.
  size_t Line() const { return line_; }      // 0 when not in a text
  size_t Column() const { return column_; }  // 0 when not in a text
  const std::string& Where() const { return where_; }  // The property or record, or empty.
  const std::string& What() const { return what_; }    // What was wrong.
  // "line L, column C (byte N)" in a text, "byte N" otherwise.
  std::string Place() const;
  // The file the input was read from, or empty (see InFile).
  const std::string& File() const { return file_; }
  // The same error in input read from the file at path: its message starts
  // with the path ("form.txt: Form1.Caption: ... at line 2, column 13").
  EStreamReadError InFile(const std::string& path) const;

 private:
  EStreamReadError(std::string file, size_t offset, size_t line, size_t column, std::string where, std::string what);
  size_t offset_;
  size_t line_ = 0;
  size_t column_ = 0;
  std::string where_;
  std::string what_;
  std::string file_;
};

// s with every byte outside printable ASCII as \xNN (already escaped text
// stays as it is).
OGLVIEW_API std::string EscapeForMessage(std::string_view s);

// s in single quotes, escaped as EscapeForMessage does: how a message shows
// the offending text of its input ("unknown colour name 'clGrass'").
OGLVIEW_API std::string QuoteForMessage(std::string_view s);

// what, a message of a setter or another routine that named the place
// itself ("V.Samples: -3 is out of range"), without that place when where
// ends with it ("F.V.Samples"), so that a message says its place once.
OGLVIEW_API std::string WithoutPlace(std::string_view where, std::string_view what);

// Called in a catch block: the exception being handled, an EStreamReadError
// that has no place yet (the value layer does not know it) given where.
OGLVIEW_API std::exception_ptr WithPlace(const std::string& where);

// A read cursor over a form stream's bytes; every read past the end raises
// EStreamReadError.
class OGLVIEW_API TStreamIn {
 public:
  // A cursor at the start of data, which must outlive it.
  explicit TStreamIn(std::span<const uint8_t> data) : data_(data) {}

  size_t Offset() const { return pos_; }  // Bytes read so far.
  size_t Size() const { return data_.size(); }  // Bytes in the stream.
  size_t Remaining() const { return data_.size() - pos_; }  // Bytes left to read.
  bool AtEnd() const { return pos_ == data_.size(); }  // Whether no byte is left.
  // Moves to offset, or to the end when offset lies past it.
  void Seek(size_t offset) { pos_ = offset <= data_.size() ? offset : data_.size(); }

  // Raises EStreamReadError for what at offset.
  [[noreturn]] void Fail(size_t offset, const std::string& what) const;

  // what names the thing being read, for the truncation message.
  uint8_t ReadByte(const char* what);
  // The next byte, without moving on.
  uint8_t PeekByte(const char* what) const;
  // The next count bytes, a view into the stream's data.
  std::span<const uint8_t> ReadBytes(size_t count, const char* what);
  // A length byte and that many characters.
  std::string ReadShortString(const char* what);
  // Reads "TPF0"; any other start raises EStreamReadError.
  void ReadSignature();
  // A value kind byte; an unknown kind is an error.
  TValueKind ReadKind();
  // The next value kind, without moving on.
  TValueKind PeekKind() const;
  // The payload of an integer kind.
  int32_t ReadIntegerPayload(TValueKind kind);
  // The 10 bytes of an Extended value.
  TExtended80 ReadExtendedPayload();
  // A little-endian 32-bit number.
  uint32_t ReadUInt32(const char* what);
  // A 32-bit length and that many bytes (kinds Binary and LString).
  std::span<const uint8_t> ReadLengthPrefixed(const char* what);
  // The start of the next item of a collection (its kind byte already
  // read): its order value, if it has one, into order, and its List kind.
  // False at the collection's end marker.
  bool NextCollectionItem(std::optional<int32_t>& order);
  // Steps over one value of the given kind (its kind byte already read);
  // nested lists and collections deeper than kMaxNesting are an error.
  void SkipPayload(TValueKind kind, int depth = 0);

  static constexpr int kMaxNesting = 64;  // Deepest nesting SkipPayload accepts.

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Appends a form stream's values to a byte buffer.
class OGLVIEW_API TStreamOut {
 public:
  // Appends to out, which must outlive it.
  explicit TStreamOut(std::vector<uint8_t>& out) : out_(out) {}

  size_t Size() const { return out_.size(); }  // Bytes in the buffer.
  void WriteByte(uint8_t b) { out_.push_back(b); }  // Appends b.
  // Appends bytes as they are.
  void WriteBytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void WriteKind(TValueKind kind) { WriteByte(uint8_t(kind)); }  // Appends the kind byte.
  // Appends "TPF0".
  void WriteSignature() { WriteBytes({reinterpret_cast<const uint8_t*>(kFormSignature), 4}); }
  // Raises EWriteError for more than 255 characters, having written nothing.
  void WriteShortString(std::string_view s);
  // Appends v little-endian in 4 bytes.
  void WriteUInt32(uint32_t v);
  // Kind and payload, in the smallest of Int8, Int16, Int32.
  void WriteInteger(int32_t v);
  // Appends an Extended value: kind and 10 bytes.
  void WriteExtended(TExtended80 v);
  // A short String, or an LString when longer than 255 characters.
  void WriteString(std::string_view s);
  // An Ident value: kind and short string; raises EWriteError for more than
  // 255 characters, having written nothing (not even the kind).
  void WriteIdent(std::string_view s);

 private:
  std::vector<uint8_t>& out_;
};
