// The demo form's stored definition: exactly the entries and kinds it must
// hold, 1066 bytes, reproduced byte for byte by writing the form built from
// it, and the same as the text form kept in the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/streams/stream_values.h"
#include "stream_fixture.h"

namespace {

// "Object.Entry (kind)" for every entry of every record, in stream order,
// read straight from the bytes.
class EntryKinds {
 public:
  explicit EntryKinds(std::span<const uint8_t> data) : in_(data) {
    in_.ReadSignature();
    Record();
    EXPECT_TRUE(in_.AtEnd());
  }
  std::vector<std::string> lines;

 private:
  void Record() {
    in_.ReadShortString("class");
    std::string object = in_.ReadShortString("name");
    for (std::string name = in_.ReadShortString("entry"); !name.empty(); name = in_.ReadShortString("entry")) {
      TValueKind kind = in_.ReadKind();
      in_.SkipPayload(kind);
      lines.push_back(object + "." + name + " (" + Kind(kind) + ")");
    }
    while (in_.PeekByte("child") != 0) Record();
    in_.ReadByte("end");
  }
  static std::string Kind(TValueKind k) {
    switch (k) {
      case TValueKind::Int8: return "Int8";
      case TValueKind::Int16: return "Int16";
      case TValueKind::Extended: return "Extended";
      case TValueKind::String: return "String";
      case TValueKind::Ident: return "Ident";
      case TValueKind::False: return "False";
      case TValueKind::Set: return "Set";
      default: return "kind " + std::to_string(int(k));
    }
  }
  TStreamIn in_;
};

std::string SourceText() {
  auto path = std::filesystem::path(__FILE__).parent_path() / "../../demo/main_form.txt";
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::stringstream s;
  s << file.rdbuf();
  return s.str();
}

}  // namespace

TEST(StreamDemo, DefinitionHoldsExactlyTheDemoEntriesInOrder) {
  std::vector<std::string> expected = {
      "Form1.Left (Int16)", "Form1.Top (Int16)", "Form1.Width (Int16)", "Form1.Height (Int16)",
      "Form1.Caption (String)", "Form1.Font.Color (Ident)", "Form1.Font.Height (Int8)",
      "Form1.Font.Name (String)", "Form1.Font.Style (Set)", "Form1.OnCreate (Ident)",
      "Form1.PixelsPerInch (Int8)", "Form1.TextHeight (Int8)",
      "GL1.Left (Int8)", "GL1.Top (Int8)", "GL1.Width (Int16)", "GL1.Height (Int16)",
      "GL1.ColorAmbient.Color (Ident)", "GL1.BackgroundColor (Ident)", "GL1.Coordinates.Visible (False)",
      "GL1.Coordinates.Length (Extended)", "GL1.Coordinates.ColorX (Ident)", "GL1.Coordinates.ColorY (Ident)",
      "GL1.Coordinates.ColorZ (Ident)", "GL1.Coordinates.Length (Extended)", "GL1.Camera (Ident)",
      "GL1.Fog.Density (Extended)", "GL1.Fog.EndDepth (Extended)", "GL1.Fog.Color.Color (Ident)",
      "GL1.Fog.Density (Extended)", "GL1.Fog.StartDepth (Extended)", "GL1.Fog.EndDepth (Extended)",
      "GL1.Lighting (False)", "GL1.OnPaint (Ident)", "GL1.TabOrder (Int8)",
      "Camera1.Position.Y (Extended)", "Camera1.Position.Z (Extended)", "Camera1.Position.X (Extended)",
      "Camera1.Position.Y (Extended)", "Camera1.Position.Z (Extended)", "Camera1.Rotation.X (Extended)",
      "Camera1.Rotation.X (Extended)", "Camera1.Rotation.Y (Extended)", "Camera1.Rotation.Z (Extended)",
      "Camera1.ViewNear (Extended)", "Camera1.ViewFar (Extended)", "Camera1.ViewAngle (Extended)",
      "Camera1.Left (Int16)", "Camera1.Top (Int8)", "Camera1.ViewNear (Extended)",
      "Camera1.ViewFar (Extended)", "Camera1.ViewAngle (Extended)",
      "Timer1.Interval (Int8)", "Timer1.OnTimer (Ident)", "Timer1.Left (Int16)",
  };
  EXPECT_EQ(EntryKinds(DemoDefinition()).lines, expected);
  EXPECT_EQ(DemoDefinition().size(), 1066u);
}

TEST(StreamDemo, FormBuiltFromTheDefinitionWritesTheSameBytes) {
  THeadlessForm1 form;
  ReadComponentStream(DemoDefinition(), &form);
  std::vector<uint8_t> written = WriteComponentStream(&form);
  std::span<const uint8_t> stored = DemoDefinition();
  EXPECT_EQ(written, std::vector<uint8_t>(stored.begin(), stored.end()));
}

// The text without its comments: each "//" outside a string to the end of
// its line, the spaces before it, and lines that held only a comment.
std::string WithoutComments(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    bool quoted = false;
    size_t cut = std::string::npos;
    for (size_t i = 0; i + 1 < line.size() && cut == std::string::npos; ++i) {
      if (line[i] == '\'') quoted = !quoted;
      else if (!quoted && line[i] == '/' && line[i + 1] == '/') cut = i;
    }
    if (cut != std::string::npos) {
      line.erase(cut);
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.empty()) continue;
    }
    out += line + "\n";
  }
  return out;
}

// The source may explain itself in comments; the rest is what the writer
// writes, and it compiles to the stored bytes.
TEST(StreamDemo, TextFormInTheSourceTreeIsTheDefinition) {
  std::string source = SourceText();
  EXPECT_NE(source.find("//"), std::string::npos) << "the demo's form text has lost its comments";
  EXPECT_EQ(FormBinaryToText(DemoDefinition()), WithoutComments(source));
  std::vector<uint8_t> compiled = FormTextToBinary(source);
  std::span<const uint8_t> stored = DemoDefinition();
  EXPECT_EQ(compiled, std::vector<uint8_t>(stored.begin(), stored.end()));
}
