// formshot, the real process with no display: a small form's background,
// axes and fog show in their colours where they must; the demo's form (text
// and binary) renders with each unavailable handler reported once; --view
// picks a view; form errors give the byte or the line and column and exit
// 1; bad arguments and sizes exit 2 with the usage line; with no fonts a
// shot draws the scene without its labels and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/streams/png_image.h"
#include "framework/streams/text_form.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A view of 120x90 looking down -Z at the axes from (0.5, 0.5, 5): the
// origin lands left of and above the middle, +X runs right, +Y up.
const char* kAxesForm = R"(object Shot: TForm
  object View: TOGLView
    Width = 120
    Height = 90
    BackgroundColor = clNavy
    Camera = Eye
    Coordinates.Visible = True
    Coordinates.Length = 1.5
    Coordinates.ColorX = clRed
    Coordinates.ColorY = clLime
    Coordinates.ColorZ = clYellow
%FOG%  end
  object Eye: TOGLCamera
    Position.X = -0.5
    Position.Y = -0.5
    Position.Z = 5.0
  end
end
)";
// Replaces the %FOG% marker inside the view object. The X and Y axes lie at z = 0, five units from
// the eye at z = 5, so linear fog from 0 to 10 weighs one half there: red (255, 0, 0) mixed with
// white becomes about (255, 127, 127).
const char* kFog = "    Fog.Enabled = True\n    Fog.Mode = fmLinear\n    Fog.StartDepth = 0.0\n"
                   "    Fog.EndDepth = 10.0\n    Fog.Color.Color = clWhite\n";

// The channels are int so that the failure messages print numbers; uint8_t would be streamed as
// characters.
struct Rgb {
  int r, g, b;
};
Rgb At(const TBitmapData& p, int x, int y) {
  const uint8_t* q = p.Pixel(x, y);
  return {q[0], q[1], q[2]};
}

class Formshot : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream((dir_ / name).string(), std::ios::binary) << content;
    return (dir_ / name).string();
  }
  ProcessResult Run(std::vector<std::string> args,
                    std::map<std::string, std::optional<std::string>> env = kNoDisplayEnv) {
    args.insert(args.begin(), FORMSHOT_PATH);
    ChildProcess p(args, env);
    return p.Wait(20000);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  TempDir dir_{"formshot"};
};

std::string WithFog(bool fog) {
  std::string s = kAxesForm;
  // 5 is the marker's length. The marker stands at the start of the line that closes the view, so
  // both an empty text and one ending in a newline leave that "  end" intact.
  s.replace(s.find("%FOG%"), 5, fog ? kFog : "");
  return s;
}

// text, one line, without its line end ("\r\n" on Windows); "" for more lines.
std::string OneLine(const std::string& text) {
  size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos || text.find('\n', end) != text.size() - 1) return "";
  return text.substr(0, end);
}

// The first pixel of column x (from the top) that is not background.
int FirstLine(const TBitmapData& p, int x) {
  // Navy is (0, 0, 128). A pure red or lime line has blue 0 and a fogged one has red above 0, so
  // testing blue and red is enough. The result is -1 when the whole column is background, which
  // callers must check before using it as a row.
  for (int y = 0; y < p.Height; ++y)
    if (At(p, x, y).b != 128 || At(p, x, y).r != 0) return y;
  return -1;
}

TEST_F(Formshot, BackgroundAxesAndFogShowTheirColours) {
  for (bool fog : {false, true}) {
    SCOPED_TRACE(fog ? "fog" : "no fog");
    ProcessResult r = Run({Write("axes.txt", WithFog(fog)), "-o", Path("axes.png")});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    TBitmapData p = ReadPng(Path("axes.png"));
    ASSERT_EQ(p.Width, 120);
    ASSERT_EQ(p.Height, 90);
    // The same exact navy is expected in both rounds: fog may tint the axes but not the cleared
    // background.
    for (auto [x, y] : {std::pair{0, 0}, {119, 0}, {0, 89}, {119, 89}, {100, 80}}) {
      Rgb c = At(p, x, y);
      EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 128) << "background at " << x << "," << y;
    }
    // +X: a horizontal line right of the origin; +Y: a vertical one above it.
    int xRow = FirstLine(p, 95);
    ASSERT_GE(xRow, 0) << "no X axis";
    Rgb x = At(p, 95, xRow);
    int yColumn = -1;
    // Row 10 is near the top, where only the Y axis should cross; the loop stops at the first
    // column that differs.
    for (int c = 0; c < 120 && yColumn < 0; ++c)
      if (At(p, c, 10).b != 128 || At(p, c, 10).r != 0) yColumn = c;
    ASSERT_GE(yColumn, 0) << "no Y axis";
    Rgb y = At(p, yColumn, 10);
    if (!fog) {
      EXPECT_TRUE(x.r == 255 && x.g == 0 && x.b == 0) << x.r << " " << x.g << " " << x.b;
      EXPECT_TRUE(y.r == 0 && y.g == 255 && y.b == 0) << y.r << " " << y.g << " " << y.b;
    } else {
      // Half way to the fog's end: each axis mixed with white.
      EXPECT_TRUE(x.r == 255 && x.g == x.b && x.g > 60 && x.g < 200) << x.r << " " << x.g << " " << x.b;
      EXPECT_TRUE(y.g == 255 && y.r == y.b && y.r > 60 && y.r < 200) << y.r << " " << y.g << " " << y.b;
    }
  }
}

TEST_F(Formshot, DemoFormTextAndBinaryWithEachHandlerReportedOnce) {
  std::ifstream in(DEMO_FORM_PATH);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> binary = FormTextToBinary(text);
  std::string bin = Write("demo.bin", std::string(binary.begin(), binary.end()));
  for (const std::string& form : {std::string(DEMO_FORM_PATH), bin}) {
    SCOPED_TRACE(form);
    ProcessResult r = Run({form, "-o", Path("demo.png")});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    for (const char* handler : {"FormCreate", "GL1Paint", "Timer1Timer"}) {
      // The space after the name keeps a longer handler name from matching. The second search
      // starts one past the first hit and must find nothing; if there was no hit, at + 1 wraps to
      // 0 and only the first expectation fails.
      size_t at = r.stderrText.find(std::string("handler ") + handler + " ");
      EXPECT_NE(at, std::string::npos) << r.stderrText;
      EXPECT_EQ(r.stderrText.find(std::string("handler ") + handler + " ", at + 1), std::string::npos) << r.stderrText;
    }
    TBitmapData p = ReadPng(Path("demo.png"));
    ASSERT_EQ(p.Width, 290);
    ASSERT_EQ(p.Height, 290);
    EXPECT_EQ(At(p, 145, 145).g, 128);  // the background alone: no OnPaint here
  }
  // OUT defaults to FORM with .png.
  ProcessResult defaulted = Run({bin, "--size", "32x16"});
  // The loop left a 290 wide demo.png at this very path, so a width of 32 proves that this run,
  // given no -o, wrote beside demo.bin.
  ASSERT_EQ(defaulted.exitCode, 0) << Describe(defaulted);
  EXPECT_EQ(ReadPng(Path("demo.png")).Width, 32);
}

// Stored values the camera's setters ignore: the picture is the one without
// them (loading keeps the setters' rule) and each is a warning with its
// place and the values allowed, in the text and in the binary form.
TEST_F(Formshot, ValuesASetterIgnoresAreWarningsAndChangeNothing) {
  std::string plain = WithFog(false);
  ProcessResult r0 = Run({Write("plain.txt", plain), "-o", Path("plain.png")});
  ASSERT_EQ(r0.exitCode, 0) << Describe(r0);
  EXPECT_EQ(r0.stderrText, "");

  std::string ignored = plain;
  ignored.insert(ignored.find("  end\nend\n"), "    ViewAngle = 270.0\n    ViewNear = 0.0\n");
  std::vector<uint8_t> binary = FormTextToBinary(ignored);
  const std::string text = Write("ignored.txt", ignored);
  const std::string bin = Write("ignored.bin", std::string(binary.begin(), binary.end()));
  const std::string angle = "warning: Shot.Eye.ViewAngle = 270.0 is not taken (allowed: 0..180); it stays 45.0\n";
  const std::string near = "warning: Shot.Eye.ViewNear = 0.0 is not taken (allowed: above 0); it stays 0.1\n";
  const std::pair<std::string, std::string> cases[] = {
      {text, "formshot: " + text + ": line 17, column 5 (byte 378): " + angle + "formshot: " + text +
                 ": line 18, column 5 (byte 400): " + near},
      {bin, "formshot: " + bin + ": byte 299: " + angle + "formshot: " + bin + ": byte 320: " + near},
  };
  for (const auto& [form, warnings] : cases) {
    SCOPED_TRACE(form);
    ProcessResult r = Run({form, "-o", Path("ignored.png")});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    std::string said = r.stderrText;
    std::erase(said, '\r');  // the Windows line end
    EXPECT_EQ(said, warnings);
    EXPECT_TRUE(ReadPng(Path("ignored.png")).Pixels == ReadPng(Path("plain.png")).Pixels);
  }
}

TEST_F(Formshot, ViewPicksTheNamedView) {
  std::string form = Write("two.txt",
                           "object F: TForm\n"
                           "  object A: TOGLView\n    BackgroundColor = clRed\n  end\n"
                           "  object B: TOGLOffscreenView\n    BackgroundColor = clBlue\n    Width = 20\n"
                           "    Height = 10\n  end\nend\n");
  ProcessResult first = Run({form, "-o", Path("a.png")});
  ASSERT_EQ(first.exitCode, 0) << Describe(first);
  EXPECT_EQ(At(ReadPng(Path("a.png")), 0, 0).r, 255);
  ProcessResult named = Run({form, "--view", "b", "-o", Path("b.png")});
  ASSERT_EQ(named.exitCode, 0) << Describe(named);
  TBitmapData b = ReadPng(Path("b.png"));
  EXPECT_EQ(b.Width, 20);
  EXPECT_EQ(At(b, 0, 0).b, 255);
  ProcessResult r = Run({form, "--view", "C", "-o", Path("c.png")});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.stderrText.find("no view named 'C'"), std::string::npos) << r.stderrText;
}

TEST_F(Formshot, FormErrorsSayWhereAndExit1) {
  std::vector<uint8_t> unknownBinary = FormTextToBinary("object F: TForm\n  object W: TWidget\n  end\nend\n");
  struct Case {
    std::string name, content, expected;
  } cases[] = {
      {"class.txt", "object F: TForm\n  object W: TWidget\n  end\nend\n", "line 2, column 13 (byte 28): F.W: unknown class 'TWidget'"},
      {"class.bin", std::string(unknownBinary.begin(), unknownBinary.end()), "byte 13: F.W: unknown class 'TWidget'"},
      {"prop.txt", "object F: TForm\n  object V: TOGLView\n    Shine = 3\n  end\nend\n",
       "line 3, column 5 (byte 41): F.V.Shine: unknown property 'Shine'"},
      {"cut.txt", "object F: TForm\n  object V: TOGLView\n    Width = ", "line 3, column 12 (byte 48): F.V.Width: expected a value after '=' on its line"},
      {"empty.txt", "", "line 1, column 1 (byte 0):"},
      {"garbage.bin", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "line 1, column 8 (byte 7): a text form holds no NUL"},
      {"noview.txt", "object F: TForm\nend\n", "the form holds no view"},
      {"huge.txt", std::string(17u << 20, ' '), "17825792 bytes, larger than 16 MiB: not a form (refused unread)"},
      // An empty value stands where its '=' is, not at what follows.
      {"event.txt", "object F: TForm\n  object V: TOGLView\n    OnPaint =\n    Width = 5\n  end\nend\n",
       "line 3, column 14 (byte 50): F.V.OnPaint: expected a value after '=' on its line"},
      // A setter's refusal names its place once.
      {"range.txt", "object F: TForm\n  object V: TOGLView\n    Samples = -3\n  end\nend\n",
       "line 3, column 15 (byte 51): F.V.Samples: -3 is out of range (0..32)"},
      // An identifier value the reader does not know is quoted.
      {"enum.txt", "object F: TForm\n  object V: TOGLView\n    ContextProfile = cpEmbedded\n  end\nend\n",
       "line 3, column 22 (byte 58): F.V.ContextProfile: unknown TContextProfile value 'cpEmbedded'"},
      // A size no picture can have is the form's, where the form sets it.
      {"wide.txt", "object F: TForm\n  object V: TOGLView\n    Width = 99999\n  end\nend\n",
       "wide.txt: line 3, column 5 (byte 41): F.V.Width: 99999 is larger than a picture can be"},
      // A handler name of control bytes (a terminal's title sequence) is
      // refused, and the message shows the bytes escaped.
      {"handler.bin", std::string("TPF0\x05" "TForm\x01" "F\x00\x08" "TOGLView\x01" "V\x07" "OnPaint\x07\x07" "A\x1b]0;x\x07\x00\x00\x00", 44),
       "byte 32: F.V.OnPaint: method name 'A\\x1B]0;x\\x07' is not an identifier"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Run({Write(c.name, c.content), "-o", Path("x.png")});
    EXPECT_TRUE(r.exited) << c.name;
    EXPECT_EQ(r.exitCode, 1) << c.name << ": " << Describe(r);
    EXPECT_NE(r.stderrText.find(c.expected), std::string::npos) << c.name << ": " << r.stderrText;
    EXPECT_FALSE(fs::exists(Path("x.png"))) << c.name;
  }
  ProcessResult r = Run({Path("missing.txt")});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.stderrText.find("missing.txt: cannot open: No such file"), std::string::npos) << r.stderrText;
}

// The view's rendering options are the picture's: with 4 samples the
// slanted axes have partly covered pixels, without none; a context the
// driver refuses is exit 1 with the view's reason.
TEST_F(Formshot, DrawsWithTheViewsRenderingOptions) {
  auto mixed = [](const TBitmapData& p) {
    int count = 0;  // neither background nor an axis' own colour
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) {
        Rgb c = At(p, x, y);
        bool pure = (c.r == 0 && c.g == 0 && c.b == 128) || (c.r == 255 && c.g == 0 && c.b == 0) ||
                    (c.r == 0 && c.g == 255 && c.b == 0) || (c.r == 255 && c.g == 255 && c.b == 0);
        count += !pure;
      }
    return count;
  };
  int counts[2] = {};
  for (int samples : {0, 4}) {
    std::string form = WithFog(false);
    form.replace(form.find("    Camera = Eye"), 0,
                 samples ? "    Samples = " + std::to_string(samples) + "\n" : std::string());
    form.replace(form.find("    Position.Z = 5.0"), 0, "    Rotation.Z = 20.0\n");
    ProcessResult r = Run({Write("samples.txt", form), "-o", Path("samples.png")});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    counts[samples != 0] = mixed(ReadPng(Path("samples.png")));
  }
  EXPECT_EQ(counts[0], 0);
  EXPECT_GT(counts[1], 50);

  std::string core = Write("core.txt", "object F: TForm\n  object V: TOGLView\n    ContextMajorVersion = 4\n"
                                       "    ContextMinorVersion = 6\n    ContextProfile = cpCore\n  end\nend\n");
  ProcessResult refused = Run({core, "-o", Path("core.png")});
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
#ifdef _WIN32
  const std::string subsystem = "WGL: ";
#else
  const std::string subsystem = "EGL: ";
#endif
  EXPECT_EQ(refused.stderrText.rfind("formshot: " + core + ": F.V: " + subsystem + "no 4.6 core context: ", 0), 0u)
      << refused.stderrText;
  EXPECT_EQ(std::count(refused.stderrText.begin(), refused.stderrText.end(), '\n'), 1) << refused.stderrText;
  EXPECT_FALSE(fs::exists(Path("core.png")));
}

// An output error names the output; what the input is is looked at first.
TEST_F(Formshot, OutputAndInputThatAreNotFiles) {
  std::string form = Write("f.txt", "object F: TForm\n  object V: TOGLView\n    Width = 8\n    Height = 8\n  end\nend\n");
  fs::create_directory(Path("out.png"));
  ProcessResult r = Run({form, "-o", Path("out.png")});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_EQ(OneLine(r.stderrText), "formshot: " + Path("out.png") + ": cannot write: a directory, not a file");
  ProcessResult input = Run({Path("out.png")});
  EXPECT_EQ(input.exitCode, 1) << Describe(input);
  EXPECT_EQ(OneLine(input.stderrText), "formshot: " + Path("out.png") + ": not a regular file (a directory)");
}

TEST_F(Formshot, BadArgumentsAndSizesExit2) {
  // This form is valid, so an exit code of 2 comes from the arguments and not from a form error,
  // which gives 1.
  std::string form = Write("f.txt", "object F: TForm\n  object V: TOGLView\n  end\nend\n");
  // The sizes cover zero, negative, too large, and a number beyond 32 bits. Then come options that
  // lack their value, an unknown option and a second form; the empty list gives no form at all.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {form, "--size", "0x10"},
      {form, "--size", "-4x10"},
      {form, "--size", "16385x16385"},
      {form, "--size", "99999999999x2"},
      {form, "--size"},
      {form, "--view"},
      {form, "-o"},
      {form, "--bogus"},
      {form, form},
  };
  for (const auto& args : cases) {
    ProcessResult r = Run(args);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.exitCode, 2) << line << ": " << Describe(r);
    EXPECT_NE(r.stderrText.find("usage: formshot"), std::string::npos) << line << r.stderrText;
  }
}

}  // namespace

// A machine whose fontconfig finds no fonts (its configuration names no
// font folder): the shot still draws the scene, without the labels, and
// says once what is missing; with fonts the same form shows its label.
TEST_F(Formshot, NoFontsDrawTheSceneWithoutLabelsAndSaySo) {
  // The axes' form with their names and a white screen label of the view.
  std::string labelled = kAxesForm;
  labelled.replace(labelled.find("%FOG%"), 5, "    Coordinates.Labels = True\n");
  labelled.insert(labelled.rfind("end"), "  object Note: TOGLText\n    Text = 'WWWW'\n    Font.Color = clWhite\n"
                                         "    Font.Height = -20\n    Left = 4\n    Top = 60\n    View = View\n  end\n");
  const std::string path = Write("labels.txt", labelled);
  std::ofstream(Path("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  auto white = [](const TBitmapData& p) {
    int n = 0;
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) n += At(p, x, y).r > 200 && At(p, x, y).g > 200 && At(p, x, y).b > 200;
    return n;
  };
  auto red = [](const TBitmapData& p) {
    int n = 0;
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) n += At(p, x, y).r > 200 && At(p, x, y).g < 50;
    return n;
  };
  ProcessResult with = Run({path, "-o", Path("fonts.png")});
  ASSERT_EQ(with.exitCode, 0) << Describe(with);
  EXPECT_GT(white(ReadPng(Path("fonts.png"))), 40) << "the label is drawn where there are fonts";

  auto env = kNoDisplayEnv;
  env["FONTCONFIG_FILE"] = Path("fonts.conf");
  ProcessResult without = Run({path, "-o", Path("nofonts.png")}, env);
  ASSERT_EQ(without.exitCode, 0) << Describe(without);
  const std::string message = "Text: fontconfig found no fonts";
  const size_t at = without.stderrText.find(message);
  EXPECT_NE(at, std::string::npos) << without.stderrText;
  EXPECT_EQ(without.stderrText.find(message, at + 1), std::string::npos) << "said once: " << without.stderrText;
  const TBitmapData shot = ReadPng(Path("nofonts.png"));
  EXPECT_EQ(white(shot), 0);
  EXPECT_GT(red(shot), 20) << "the X axis is drawn";
  EXPECT_EQ(At(shot, 0, shot.Height - 1).b, 128) << "the background is drawn";
}
