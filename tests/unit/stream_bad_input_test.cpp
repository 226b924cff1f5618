// The hardened reader: each kind of bad definition raises EReadError naming
// the object path and the byte offset, and leaves the form with nothing
// created, no field pointing anywhere and nothing loading, so that the same
// form can then read a good definition.
#include <gtest/gtest.h>

#include <functional>

#include "framework/streams/stream_values.h"
#include "stream_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Offset of the nth short string s (its length byte) in a stream.
size_t StringAt(const Bytes& b, const std::string& s, int nth = 1) {
  // The length byte is part of the needle, so "Camera", sought as 6 and its letters, does not
  // match inside "Camera1", whose length byte is 7.
  std::string needle = char(s.size()) + s;
  std::string_view hay(reinterpret_cast<const char*>(b.data()), b.size());
  size_t at = std::string_view::npos;
  // Each further search starts one byte past the last match. With nth = 3, "Left" passes the
  // entries of Form1 and GL1 and lands on the one of Camera1.
  for (size_t from = 0; nth-- > 0; from = at + 1) {
    at = hay.find(needle, from);
    if (at == std::string_view::npos) ADD_FAILURE() << s << " not in the stream";
  }
  return at;
}
// Offset of the value after the entry named s.
size_t ValueAfter(const Bytes& b, const std::string& s, int nth = 1) { return StringAt(b, s, nth) + 1 + s.size(); }

std::string DemoText() { return FormBinaryToText(DemoDefinition()); }

// Swaps the first occurrence of from in the demo's text and compiles the result. The new stream
// has length bytes that fit its content, so the reader gets past the framing and meets the wrong
// name or value itself. Damage that text cannot express goes through Patched.
Bytes Edited(const std::string& from, const std::string& to) {
  std::string text = DemoText();
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Without this guard a missing phrase would make replace throw out_of_range; the failed
  // expectation above names the phrase instead.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return FormTextToBinary(text);
}

// Damages the bytes directly, as for a wrong signature or a cut-off end. Working on a copy keeps
// the stored definition intact for the good read that follows each case, and a vector lets the
// patch shorten or lengthen the stream.
Bytes Patched(const std::function<void(Bytes&)>& patch) {
  Bytes b(DemoDefinition().begin(), DemoDefinition().end());
  patch(b);
  return b;
}

struct Case {
  const char* what;
  Bytes stream;
  // Worked out from the finished broken stream, so it searches for the changed names, such as
  // Tim-r1, and follows when an edit shifts the bytes.
  std::function<size_t(const Bytes&)> offset;
  // Compared whole. It is empty for faults met before the root's name is read: the signature, and
  // the root's class, which precedes the name in a record.
  const char* where;
  const char* message;  // contained in the error's description
};

// The count also covers children without a field checked here, such as Extra and GL2, while the
// null fields show that no pointer to a freed child remains. Either state flag would still be set
// if a failed read left its loading phase open.
void CheckNothingLeft(THeadlessForm1& form) {
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.GL1, nullptr);
  EXPECT_EQ(form.Camera1, nullptr);
  EXPECT_EQ(form.Timer1, nullptr);
  EXPECT_FALSE(form.ComponentState().Contains(csLoading));
  EXPECT_FALSE(form.ComponentState().Contains(csReading));
}

}  // namespace

TEST(StreamBadInput, EachFaultIsAReadErrorAtItsPlaceAndNothingIsLeft) {
  const Case cases[] = {
      {"bad signature", Patched([](Bytes& b) { b[3] = '1'; }), [](const Bytes&) { return 0; }, "", "signature"},
      {"wrong root class", Edited("object Form1: TForm1", "object Form1: TForm2"),
       [](const Bytes& b) { return StringAt(b, "TForm2"); }, "", "the stream holds a 'TForm2', not a TForm1"},
      {"wrong kind for a property", Edited("Caption = 'Form1'", "Caption = 5"),
       [](const Bytes& b) { return ValueAfter(b, "Caption"); }, "Form1.Caption", "expected a string, got an integer"},
      {"float for an integer", Edited("Interval = 10", "Interval = 10.0"),
       [](const Bytes& b) { return ValueAfter(b, "Interval"); }, "Form1.Timer1.Interval",
       "expected an integer, got a float"},
      {"wrong kind for a custom entry", Edited("Left = 328", "Left = 'x'"),
       [](const Bytes& b) { return ValueAfter(b, "Left", 3); }, "Form1.Camera1.Left",
       "expected an integer, got a string"},
      {"integer out of range", Edited("Left = 328", "Left = 70000"),
       [](const Bytes& b) { return ValueAfter(b, "Left", 3); }, "Form1.Camera1.Left",
       "integer 70000 out of range -32768..32767"},
      {"unknown class", Edited("object Timer1: TTimer", "object Timer1: TTicker"),
       [](const Bytes& b) { return StringAt(b, "TTicker"); }, "Form1.Timer1", "unknown class 'TTicker'"},
      {"field of another class", Edited("object Timer1: TTimer", "object Timer1: TOGLCamera"),
       [](const Bytes& b) { return StringAt(b, "TOGLCamera", 2); }, "Form1.Timer1",
       "the field Timer1 of TForm1 holds a TTimer, not a TOGLCamera"},
      {"unknown property", Edited("Interval = 10", "Intervall = 10"),
       [](const Bytes& b) { return StringAt(b, "Intervall"); }, "Form1.Timer1.Intervall",
       "unknown property 'Intervall' of TTimer"},
      {"path through a plain property", Edited("Caption = 'Form1'", "Caption.Size = 1"),
       [](const Bytes& b) { return StringAt(b, "Caption.Size"); }, "Form1.Caption.Size",
       "Caption is not a settings object"},
      {"settings object given a value", Edited("Lighting = False", "Fog = 1"),
       [](const Bytes& b) { return ValueAfter(b, "Fog"); }, "Form1.GL1.Fog", "Fog is a settings object"},
      {"unknown enumeration name", Edited("Lighting = False", "CullFace = cfSideways"),
       [](const Bytes& b) { return ValueAfter(b, "CullFace"); }, "Form1.GL1.CullFace",
       "unknown TCullFace value 'cfSideways'"},
      {"unknown set element", Edited("Font.Style = []", "Font.Style = [fsBold, fsBlink]"),
       [](const Bytes& b) { return ValueAfter(b, "Font.Style"); }, "Form1.Font.Style",
       "unknown TFontStyle value 'fsBlink'"},
      {"unknown colour name", Edited("BackgroundColor = clGreen", "BackgroundColor = clGrass"),
       [](const Bytes& b) { return ValueAfter(b, "BackgroundColor"); }, "Form1.GL1.BackgroundColor",
       "unknown colour name 'clGrass'"},
      {"unknown method", Edited("OnPaint = GL1Paint", "OnPaint = GL2Paint"),
       [](const Bytes& b) { return ValueAfter(b, "OnPaint"); }, "Form1.GL1.OnPaint",
       "unknown method 'GL2Paint' of TForm1"},
      {"method of another event type", Edited("OnPaint = GL1Paint", "OnMouseDown = GL1Paint"),
       [](const Bytes& b) { return ValueAfter(b, "OnMouseDown"); }, "Form1.GL1.OnMouseDown",
       "method 'GL1Paint' is a TNotifyEvent handler; OnMouseDown takes a TMouseEvent"},
      {"unknown component", Edited("Camera = Camera1", "Camera = Camera9"),
       [](const Bytes& b) { return ValueAfter(b, "Camera"); }, "Form1.GL1.Camera", "unknown component 'Camera9'"},
      {"component of another class", Edited("Camera = Camera1", "Camera = Timer1"),
       [](const Bytes& b) { return ValueAfter(b, "Camera"); }, "Form1.GL1.Camera",
       "'Timer1' is a TTimer, not a TOGLCamera"},
      {"duplicate component name", Edited("  object Timer1: TTimer", "  object Extra: TTimer\n  end\n  object Extra: TTimer\n  end\n  object Timer1: TTimer"),
       [](const Bytes& b) { return StringAt(b, "Extra", 2); }, "Form1.Extra", "duplicate component name 'Extra'"},
      {"component name that is no identifier", Patched([](Bytes& b) { b[StringAt(b, "Timer1") + 4] = '-'; }),
       [](const Bytes& b) { return StringAt(b, "Tim-r1"); }, "Form1.Tim-r1", "not a valid component name"},
      {"child named like the root", Edited("object Timer1: TTimer", "object FORM1: TTimer"),
       [](const Bytes& b) { return StringAt(b, "FORM1"); }, "Form1.FORM1", "would shadow its owner"},
      {"root named like one of its children", Edited("object Form1: TForm1", "object Camera1: TForm1"),
       [](const Bytes& b) { return StringAt(b, "Camera1", 3); }, "Camera1.Camera1", "would shadow its owner"},
      {"control on a component that cannot hold it",
       Edited("    Left = 327\n  end\n", "    Left = 327\n    object Inner: TOGLView\n    end\n  end\n"),
       [](const Bytes& b) { return StringAt(b, "TOGLView", 2); }, "Form1.Timer1.Inner",
       "A TOGLView cannot be placed on Timer1, a TTimer"},
      {"control bytes in a class name", Patched([](Bytes& b) { b[StringAt(b, "TTimer") + 1] = 0x1B; }),
       [](const Bytes& b) { return StringAt(b, "\x1BTimer"); }, "Form1.Timer1", "unknown class '\\x1BTimer'"},
      {"control bytes in a name", Patched([](Bytes& b) { b[StringAt(b, "Timer1") + 3] = 0x07; }),
       [](const Bytes& b) { return StringAt(b, "Ti\x07" "er1"); }, "Form1.Ti\\x07er1", "\"Ti\\x07er1\" is not a valid"},
      {"unknown value kind", Patched([](Bytes& b) { b[ValueAfter(b, "Interval")] = 15; }),
       [](const Bytes& b) { return ValueAfter(b, "Interval"); }, "Form1.Timer1.Interval", "unknown value kind 15"},
      {"length byte past the end", Patched([](Bytes& b) { b[StringAt(b, "Timer1Timer")] = 200; }),
       [](const Bytes& b) { return ValueAfter(b, "OnTimer") + 1; }, "Form1.Timer1.OnTimer", "length byte 200"},
      {"data after the root", Patched([](Bytes& b) { b.push_back(0); }),
       [](const Bytes& b) { return b.size() - 1; }, "Form1", "after the end of the root record"},
      {"truncated in a name", Patched([](Bytes& b) { b.resize(StringAt(b, "Camera1", 2) + 3); }),
       [](const Bytes& b) { return b.size() - 3; }, "Form1", "runs past the end"},
      {"truncated in a float", Patched([](Bytes& b) { b.resize(ValueAfter(b, "ViewFar", 2) + 4); }),
       [](const Bytes& b) { return b.size() - 3; }, "Form1.Camera1.ViewFar", "an Extended of 10 bytes runs past the end"},
      {"truncated before the end markers", Patched([](Bytes& b) { b.resize(b.size() - 2); }),
       [](const Bytes& b) { return b.size(); }, "Form1.Timer1", "stream ends before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    THeadlessForm1 form;
    try {
      ReadComponentStream(c.stream, &form);
      ADD_FAILURE() << "read without an error";
    } catch (const EStreamReadError& e) {
      EXPECT_EQ(e.Offset(), c.offset(c.stream)) << e.what();
      EXPECT_EQ(e.Where(), c.where) << e.what();
      EXPECT_NE(e.What().find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("at byte " + std::to_string(e.Offset())), std::string::npos);
      // Nothing of the input reaches a terminal raw.
      for (unsigned char ch : std::string(e.what())) EXPECT_TRUE(ch >= 32 && ch < 127) << e.what();
    }
    CheckNothingLeft(form);
    // The program goes on: the same form reads the good definition.
    ReadComponentStream(DemoDefinition(), &form);
    EXPECT_EQ(form.ComponentCount(), 3);
    ASSERT_NE(form.GL1, nullptr);
    EXPECT_EQ(form.GL1->Camera(), form.Camera1);
  }
}

TEST(StreamBadInput, AFailureAfterReferencesWereWiredUnwiresThem) {
  // GL1 gets Camera1 as its camera; a second view then names a component
  // that does not exist. Everything goes, in an order that never leaves a
  // view with a freed camera (the sanitizer build checks the accesses).
  std::string text = DemoText();
  // GL2 is well formed and the text compiles; the fault shows when the reader looks for Nobody.
  // The final end closes the root in place of the one replaced.
  std::string more =
      "  object GL2: TOGLView\n    Camera = Nobody\n  end\n"
      "end\n";
  // The last "end" line closes the root, and 4 is its length with the line break. The new text put
  // there makes GL2 the root's last child, after GL1 and Camera1.
  text.replace(text.rfind("end\n"), 4, more);
  THeadlessForm1 form;
  EXPECT_THROW(ReadComponentStream(FormTextToBinary(text), &form), EReadError);
  CheckNothingLeft(form);
}
