// The text form of form streams: every value kind and its text, the byte-for-
// byte round trip, exact values for streams not in smallest form, and the
// errors (with their byte offsets) for malformed text and for binary values
// that text cannot show as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

#include "framework/streams/stream_values.h"
#include "framework/streams/text_form.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A stream with every value kind, built byte by byte.
Bytes AllKinds() {
  Bytes b;
  // The order of the writes is the format. Each comma chain runs left to right, so a property name
  // always goes out just before its value, and reordering a line would change the stream.
  TStreamOut o(b);
  auto entry = [&](const char* name) { o.WriteShortString(name); };
  o.WriteSignature();
  o.WriteShortString("TThing");
  o.WriteShortString("Thing1");
  // One integer for each width: -5 fits 8 bits, 300 needs 16 and -70000 needs 32.
  entry("Small"), o.WriteInteger(-5);
  entry("Medium"), o.WriteInteger(300);
  entry("Large"), o.WriteInteger(-70000);
  entry("Half"), o.WriteExtended(TExtended80::FromSingle(1.5f));
  // A NaN with payload bits, given as 64-bit mantissa, then sign and exponent. No decimal number
  // can carry the payload, so the text shows the raw pattern, exponent first:
  // $FFFF:C000000000000123.
  entry("Payload"), o.WriteExtended({0xC000000000000123ull, 0xFFFF});
  entry("NegZero"), o.WriteExtended(TExtended80::FromSingle(-0.0f));
  // 1e-40f is a denormal single, so the stored value is only near 1e-40. The text needs 19
  // significant digits, 9.999946101114759582e-41, to lead back to the same extended bits.
  entry("Tiny"), o.WriteExtended(TExtended80::FromSingle(1e-40f));
  // The top mantissa bit is clear although the exponent is not zero. The value is 0.5, but reading
  // back "0.5" would give the normalised bits, so this too must appear as a pattern.
  entry("Unnormal"), o.WriteExtended({0x4000000000000000ull, 0x3FFF});
  // Covers the three ways a character is shown: the quote is doubled, the tab becomes #9 and byte
  // 0xE9 becomes #233, each code standing outside the quotes.
  entry("Text"), o.WriteString("It's\t\xE9!");
  entry("Empty"), o.WriteString("");
  // 256 characters is one more than a one-byte length can count, so this value needs the long
  // string form.
  entry("Long"), o.WriteString(std::string(256, 'L'));
  entry("Link"), o.WriteIdent("Form2.Camera1");
  entry("No"), o.WriteKind(TValueKind::False);
  entry("Yes"), o.WriteKind(TValueKind::True);
  entry("Nothing"), o.WriteKind(TValueKind::Nil);
  // A set is a run of short strings closed by an empty one, which is the single zero byte. The
  // empty set below is that zero byte alone.
  entry("Styles"), o.WriteKind(TValueKind::Set), o.WriteShortString("fsBold"), o.WriteShortString("fsItalic"),
      o.WriteByte(0);
  entry("NoStyles"), o.WriteKind(TValueKind::Set), o.WriteByte(0);
  // Lists nest, and each Null closes the innermost open one: first the empty list, then the list
  // holding 2, then the outer list.
  entry("Items"), o.WriteKind(TValueKind::List), o.WriteInteger(1), o.WriteString("a"),
      o.WriteKind(TValueKind::List), o.WriteKind(TValueKind::Null), o.WriteKind(TValueKind::List),
      o.WriteInteger(2), o.WriteKind(TValueKind::Null), o.WriteKind(TValueKind::Null);
  entry("Data"), o.WriteKind(TValueKind::Binary), o.WriteUInt32(40);
  // The bytes wrap past 255: 37 * 7 = 259 is stored as 03. Forty bytes also force a line break in
  // the text, which holds 32 bytes a line, so the second line starts at 32 * 7 = 224, or E0.
  for (int i = 0; i < 40; ++i) o.WriteByte(uint8_t(i * 7));
  entry("Few"), o.WriteKind(TValueKind::Binary), o.WriteUInt32(2), o.WriteByte(0xAB), o.WriteByte(0x01);
  entry("Rows"), o.WriteKind(TValueKind::Collection);
  // A collection item is a List marker, its entries and a zero byte. An integer before the marker
  // is the item's order value, shown as "item [7]" for the second item, which has no entries.
  o.WriteKind(TValueKind::List), entry("Caption"), o.WriteString("x"), o.WriteByte(0);
  o.WriteInteger(7), o.WriteKind(TValueKind::List), o.WriteByte(0);
  o.WriteKind(TValueKind::Null);
  entry("NoRows"), o.WriteKind(TValueKind::Collection), o.WriteKind(TValueKind::Null);
  o.WriteByte(0);  // end of entries
  // A child without a name: its text is "object TPart" with no colon. The two zero bytes close its
  // own entries and its own children.
  o.WriteShortString("TPart"), o.WriteShortString(""), o.WriteByte(0), o.WriteByte(0);
  o.WriteByte(0);  // end of children
  return b;
}

// The exact text of AllKinds(), entry for entry. The two must be changed together, since the tests
// compare them in both directions.
const std::string kAllKindsText =
    "object Thing1: TThing\n"
    "  Small = -5\n"
    "  Medium = 300\n"
    "  Large = -70000\n"
    "  Half = 1.5\n"
    "  Payload = $FFFF:C000000000000123\n"
    "  NegZero = -0.0\n"
    "  Tiny = 9.999946101114759582e-41\n"
    "  Unnormal = $3FFF:4000000000000000\n"
    "  Text = 'It''s'#9#233'!'\n"
    "  Empty = ''\n"
    "  Long = '" + std::string(256, 'L') + "'\n"
    "  Link = Form2.Camera1\n"
    "  No = False\n"
    "  Yes = True\n"
    "  Nothing = nil\n"
    "  Styles = [fsBold, fsItalic]\n"
    "  NoStyles = []\n"
    "  Items = (\n"
    "    1\n"
    "    'a'\n"
    "    ()\n"
    "    (\n"
    "      2))\n"
    "  Data = {\n"
    "    00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\n"
    "    E0E7EEF5FC030A11}\n"
    "  Few = {AB01}\n"
    "  Rows = <\n"
    "    item\n"
    "      Caption = 'x'\n"
    "    end\n"
    "    item [7]\n"
    "    end>\n"
    "  NoRows = <>\n"
    "  object TPart\n"
    "  end\n"
    "end\n";

}  // namespace

TEST(FormText, EveryKindHasItsTextAndComesBackByteForByte) {
  Bytes binary = AllKinds();
  std::string text = FormBinaryToText(binary);
  EXPECT_EQ(text, kAllKindsText);
  // Byte equality can hold only because AllKinds() writes each value in its smallest form; the
  // text does not record the width a value had.
  EXPECT_EQ(FormTextToBinary(text), binary);
}

TEST(FormText, StreamsNotInSmallestFormKeepTheirValues) {
  Bytes b;
  TStreamOut o(b);
  o.WriteSignature();
  o.WriteShortString("TThing"), o.WriteShortString("");
  // Each value here is wider than it need be: 5 in 32 bits, -1 in 16 bits (FF FF) and the two
  // letters of "hi" behind a four-byte length.
  o.WriteShortString("Wide"), o.WriteKind(TValueKind::Int32), o.WriteUInt32(5);
  o.WriteShortString("Minus"), o.WriteKind(TValueKind::Int16), o.WriteByte(0xFF), o.WriteByte(0xFF);
  o.WriteShortString("Short"), o.WriteKind(TValueKind::LString), o.WriteUInt32(2), o.WriteByte('h'), o.WriteByte('i');
  o.WriteByte(0), o.WriteByte(0);
  std::string text = FormBinaryToText(b);
  EXPECT_EQ(text, "object TThing\n  Wide = 5\n  Minus = -1\n  Short = 'hi'\nend\n");
  Bytes smallest = FormTextToBinary(text);
  // The bytes shrink because the reader of the text picks the smallest form, while the values, and
  // so the second text, stay the same.
  EXPECT_LT(smallest.size(), b.size());
  EXPECT_EQ(FormBinaryToText(smallest), text);
}

TEST(FormText, TextIsReadFreelyLaidOut) {
  // Keywords in any case, any spacing, hex integers, '+' and '.5' floats,
  // strings made of pieces.
  Bytes b = FormTextToBinary(
      "OBJECT  Thing1 :TThing Hex=$FF Neg = $FFFFFFFF  F=+.5 E = 2E3 S='a'#13#10'b' Set=[ x,y ]  End");
  // The written form is the canonical one. Eight hex digits are taken as a 32-bit pattern, so
  // $FFFFFFFF is -1, and a whole float keeps its ".0" (2E3 becomes 2000.0) so that it does not
  // read back as an integer.
  EXPECT_EQ(FormBinaryToText(b),
            "object Thing1: TThing\n  Hex = 255\n  Neg = -1\n  F = 0.5\n  E = 2000.0\n  S = 'a'#13#10'b'\n"
            "  Set = [x, y]\nend\n");
}

TEST(FormText, CommentsAreIgnoredAndNeverWritten) {
  // A comment after every line of the full text, on lines of their own, and
  // between the tokens of a line; a quoted "//" stays part of its string.
  std::string commented = "// a form with every kind\n";
  std::istringstream lines(kAllKindsText);
  // Each comment repeats its own line, so quotes, brackets and keywords inside comments must have
  // no effect. Some comments also fall between the two lines of hex digits in Data, so they must
  // be skipped inside braces as well.
  for (std::string line; std::getline(lines, line);) commented += line + "  // why " + line + "\n//\n";
  EXPECT_EQ(FormTextToBinary(commented), AllKinds());
  EXPECT_EQ(FormBinaryToText(FormTextToBinary(commented)), kAllKindsText);

  // The quotes in "not 'this'" must not open a string, and the last comment ends with the text
  // instead of a newline.
  Bytes quoted = FormTextToBinary("object X: T // the root\n  S = 'a//b' // not 'this'\n  L = ( // opens\n 1 // one\n)\nend//");
  EXPECT_EQ(FormBinaryToText(quoted), "object X: T\n  S = 'a//b'\n  L = (\n    1)\nend\n");
  // A single '/' is no comment.
  EXPECT_THROW(FormTextToBinary("object X: T / no\nend\n"), EStreamReadError);
}

TEST(FormText, MalformedTextIsAnErrorAtItsByte) {
  constexpr size_t kEnd = size_t(-1);  // at the end of the text
  struct Case {
    const char* text;
    size_t offset;
    const char* message;
  };
  const Case cases[] = {
      {"", 0, "a form text starts with 'object', found the end of the text"},
      {"TPF0", 0, "a form text starts with 'object', found 'TPF0'"},
      {"object X: T\n  A 1\nend\n", 16, "expected '=' after A, found a number"},
      {"object X: T\n  A = \n", 17, "expected a value after '=' on its line"},
      {"object X: T\n  A = \nend\n", 17, "expected a value after '=' on its line"},  // not A = end
      {"object X: T\n  A = // none\n  B = 1\nend\n", 17, "expected a value after '=' on its line"},
      {"object X: T\n  A = 'abc\nend\n", 18, "string is not closed"},
      {"object X: T\n  A = #256\nend\n", 18, "character code after '#' must be 0 to 255"},
      {"object X: T\n  A = 2147483648\nend\n", 18, "integer 2147483648 out of range"},
      {"object X: T\n  A = -2147483649\nend\n", 18, "integer -2147483649 out of range"},
      {"object X: T\n  A = $123456789\nend\n", 18, "a hex integer has 1 to 8 digits"},
      {"object X: T\n  A = $7FFF:12\nend\n", 18, "a float pattern is $ with 4 hex digits"},
      {"object X: T\n  A = 1.2.3\nend\n", 18, "malformed float 1.2.3"},
      {"object X: T\n  A = 12ab\nend\n", 18, "malformed number"},
      {"object X: T\n  A = {ABC}\nend\n", 22, "odd number of hex digits"},
      {"object X: T\n  A = {AZ}\nend\n", 20, "'Z', not a hex digit"},
      {"object X: T\n  A = [a b]\nend\n", 21, "expected ',' or ']' in a set"},
      {"object X: T\n  A = (1 2\nend\n", kEnd, "expected ')' to close the list, found the end of the text"},
      {"object X: T\n  A = <item B = 1>\nend\n", 29, "expected an entry or 'end' in a collection item"},
      {"object X: T\n  A = ?\nend\n", 18, "unexpected '?'"},
      {"object X: T\n  object Y: U\n  end\n  A = 1\nend\n", 34, "entries come before the child objects"},
      {"object X: T\n  item = 1\nend\n", 14, "'item' belongs in a collection"},
      {"object X: T\n  A = <item object = 1 end>\nend\n", 24, "'object' is a word of the form text"},
      {"object X: T\n  A = <item\n  end = 1 end>\nend\n", 30, "expected 'item' or '>' in a collection"},
      {"object X: T\nend\nend\n", 16, "text after the root object's 'end'"},
      {"object X: T\n  A = 1\n", kEnd, "expected an entry, 'object' or 'end', found the end of the text"},
      {"object X.Y: T\nend\n", 7, "expected a class or component name after 'object'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      FormTextToBinary(c.text);
      ADD_FAILURE() << "converted";
    } catch (const EStreamReadError& e) {
      EXPECT_EQ(e.Offset(), c.offset == kEnd ? std::strlen(c.text) : c.offset) << e.what();
      EXPECT_NE(e.What().find(c.message), std::string::npos) << e.what();
      // The same place as a line and a column.
      std::string_view before(c.text, e.Offset());
      EXPECT_EQ(e.Line(), 1 + size_t(std::count(before.begin(), before.end(), '\n'))) << e.what();
      EXPECT_EQ(e.Column(), before.size() - (before.rfind('\n') + 1) + 1) << e.what();
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(e.Line()) + ", column "), std::string::npos);
    }
  }
}

TEST(FormText, BinaryThatTextCannotShowIsAnErrorAtItsByte) {
  // Writes the 18 bytes the cases share (signature 4, class name 7, object name 7) and then the
  // body. No end markers are added, so each case must write those it wants.
  auto stream = [](const std::function<void(TStreamOut&)>& body) {
    Bytes b;
    TStreamOut o(b);
    o.WriteSignature();
    o.WriteShortString("TThing"), o.WriteShortString("Thing1");
    body(o);
    return b;
  };
  struct Case {
    const char* what;
    Bytes binary;
    size_t offset;
    const char* message;
  };
  // The body starts at byte 18 and the name "A" takes two bytes, so its value kind is at 20 and
  // what follows the kind at 21. In the collection case the order value 3 fills bytes 21 and 22,
  // and the error is at 23, where a List marker should stand.
  const Case cases[] = {
      {"ident spelled True", stream([](TStreamOut& o) { o.WriteShortString("A"), o.WriteIdent("True"); }), 20,
       "identifier True would read back as a different kind"},
      {"ident with a space", stream([](TStreamOut& o) { o.WriteShortString("A"), o.WriteIdent("a b"); }), 20,
       "identifier 'a b' is not an identifier"},
      {"property named end", stream([](TStreamOut& o) { o.WriteShortString("end"), o.WriteInteger(1); }), 18,
       "a property named end cannot be written as text"},
      {"unknown kind", stream([](TStreamOut& o) { o.WriteShortString("A"), o.WriteByte(15); }), 20,
       "unknown value kind 15"},
      {"end marker as a value", stream([](TStreamOut& o) { o.WriteShortString("A"), o.WriteByte(0); }), 20,
       "an end marker where a value belongs"},
      {"binary length past the end",
       stream([](TStreamOut& o) { o.WriteShortString("A"), o.WriteKind(TValueKind::Binary), o.WriteUInt32(9); }),
       21, "length 9 of binary data runs past the end"},
      {"collection item without its list",
       stream([](TStreamOut& o) {
         o.WriteShortString("A"), o.WriteKind(TValueKind::Collection), o.WriteInteger(3), o.WriteInteger(4);
       }),
       23, "a collection item's order value is not followed by its entries"},
      {"truncated entries", stream([](TStreamOut& o) { o.WriteShortString("A"); }), 20, "stream ends before a value"},
      {"data after the root",
       stream([](TStreamOut& o) { o.WriteByte(0), o.WriteByte(0), o.WriteByte(42); }), 20,
       "unexpected data after the end of the root record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      FormBinaryToText(c.binary);
      ADD_FAILURE() << "converted";
    } catch (const EStreamReadError& e) {
      EXPECT_EQ(e.Offset(), c.offset) << e.what();
      EXPECT_NE(e.What().find(c.message), std::string::npos) << e.what();
    }
  }
  // Nesting deeper than the limit is refused, not recursed into.
  Bytes deep = stream([](TStreamOut& o) {
    o.WriteShortString("A");
    // Each marker is one byte that opens another list, and none is closed, so depth grows with
    // every byte read.
    for (int i = 0; i < 100000; ++i) o.WriteKind(TValueKind::List);
  });
  EXPECT_THROW(FormBinaryToText(deep), EStreamReadError);
  EXPECT_THROW(FormTextToBinary("object X: T A = " + std::string(100000, '(')), EStreamReadError);
}

// Both directions count the same nesting: child records from the root, values
// from 0 in every record. A form as deep as allowed whose deepest record holds
// a list as deep as allowed converts both ways; one level more of either is
// refused both ways with the same words.
TEST(FormText, BothDirectionsNestAsDeepAsEachOther) {
  auto form = [](int records, int lists) {
    std::string text, close;
    for (int r = 0; r <= records; ++r) text += "object R" + std::to_string(r) + ": T\n";
    text += "A = " + std::string(size_t(lists), '(') + "1" + std::string(size_t(lists), ')') + "\n";
    for (int r = 0; r <= records; ++r) text += "end\n";
    return text;
  };
  constexpr int kMax = TStreamIn::kMaxNesting;
  Bytes binary = FormTextToBinary(form(kMax, kMax));
  std::string text = FormBinaryToText(binary);
  EXPECT_EQ(FormTextToBinary(text), binary);
  EXPECT_EQ(FormBinaryToText(FormTextToBinary(text)), text);

  struct Case {
    int records, lists;
    const char* message;
  } cases[] = {
      {kMax + 1, 1, "child records nested more than 64 deep"},
      {kMax, kMax + 1, "values nested more than 64 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THROW(
        {
          try {
            FormTextToBinary(form(c.records, c.lists));
          } catch (const EStreamReadError& e) {
            EXPECT_NE(e.What().find(c.message), std::string::npos) << e.what();
            throw;
          }
        },
        EStreamReadError);
    // The same form built as binary by hand: the binary side refuses it too.
    Bytes b;
    TStreamOut o(b);
    o.WriteSignature();
    for (int r = 0; r <= c.records; ++r) {
      if (r > 0) o.WriteByte(0);  // the end of the previous record's entries
      o.WriteShortString("T"), o.WriteShortString("R" + std::to_string(r));
    }
    o.WriteShortString("A");
    for (int i = 0; i < c.lists; ++i) o.WriteKind(TValueKind::List);
    o.WriteInteger(1);
    for (int i = 0; i < c.lists; ++i) o.WriteKind(TValueKind::Null);
    o.WriteByte(0), o.WriteByte(0);  // the deepest record's entries and children
    for (int r = 0; r < c.records; ++r) o.WriteByte(0);
    try {
      FormBinaryToText(b);
      ADD_FAILURE() << "converted";
    } catch (const EStreamReadError& e) {
      EXPECT_NE(e.What().find(c.message), std::string::npos) << e.what();
    }
  }
}
