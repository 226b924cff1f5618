// The formconv program itself, run as a process: both directions, the
// direction from the signature or from --to, standard input and output,
// exit codes 0, 1 and 2, and the one-line error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "stream_fixture.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary directory with the demo form in demo.bin, and runs the real
// program on files there. Write and Read take bare names inside that directory; Run passes its
// arguments straight to the program, so these need full paths from Path.
class FormconvTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program is looked for beside the running test executable, so both must be built into the
    // same directory. A failed assertion here skips the test body.
    tool_ = fs::read_symlink("/proc/self/exe").parent_path() / "formconv";
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    std::string pattern = (fs::temp_directory_path() / "formconv-test.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string and is copied
    // to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::span<const uint8_t> demo = DemoDefinition();
    Write("demo.bin", std::string(demo.begin(), demo.end()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& data) const {
    // The temporary stream is closed at the end of this statement, so the data is on file before a
    // program is started on it.
    std::ofstream(Path(name), std::ios::binary) << data;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  ProcessResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), tool_.string());
    ChildProcess p(args);
    return p.Wait(60000);
  }
  // Through a shell, for standard input and output.
  ProcessResult Shell(const std::string& command) const {
    // The paths are quoted for the shell, but the command is not, so that its redirections work.
    // File names in it are relative to the test's directory.
    ChildProcess p({"/bin/sh", "-c", "cd '" + dir_.string() + "' && '" + tool_.string() + "' " + command});
    return p.Wait(60000);
  }
  static void ExpectExit(const ProcessResult& r, int code) {
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, code) << r.stderrText;
  }

  fs::path tool_;
  fs::path dir_;
};

}  // namespace

TEST_F(FormconvTool, ConvertsBothWaysByteForByte) {
  ProcessResult toText = Run({Path("demo.bin"), Path("demo.txt")});
  ExpectExit(toText, 0);
  EXPECT_EQ(toText.stderrText, "");
  EXPECT_EQ(Read("demo.txt"), FormBinaryToText(DemoDefinition()));

  ProcessResult toBinary = Run({Path("demo.txt"), Path("again.bin")});
  ExpectExit(toBinary, 0);
  EXPECT_EQ(Read("again.bin"), Read("demo.bin"));
  // Two missing files would also compare equal, both being empty; the fixed size rules that out.
  EXPECT_EQ(Read("again.bin").size(), 1066u);
}

// --to the form the input already has writes it as formconv writes that
// form: a hand-written text laid out anew, comments gone; a binary whose
// integers take more bytes than they need with the writer's smallest kinds.
TEST_F(FormconvTool, ToTheSameFormNormalises) {
  Write("hand.txt",
        "// written by hand\nobject Form1 : TForm1\n    Left=291 // where\n  Caption = 'Hand'\nend\n");
  ExpectExit(Run({"--to", "text", Path("hand.txt"), Path("normal.txt")}), 0);
  EXPECT_EQ(Read("normal.txt"), "object Form1: TForm1\n  Left = 291\n  Caption = 'Hand'\nend\n");
  // Normalised once, a text stays as it is.
  ExpectExit(Run({"--to", "text", Path("normal.txt"), Path("again.txt")}), 0);
  EXPECT_EQ(Read("again.txt"), Read("normal.txt"));

  // Left = 5 stored as a 32-bit integer: the writer stores it in one byte.
  std::vector<uint8_t> small = FormTextToBinary("object Form1: TForm1\n  Left = 5\nend\n");
  std::string wide(small.begin(), small.end());
  size_t at = wide.find(std::string("\x04Left\x02\x05", 7));
  ASSERT_NE(at, std::string::npos);
  wide.replace(at + 5, 2, std::string("\x04\x05\0\0\0", 5));
  Write("wide.bin", wide);
  ExpectExit(Run({"--to", "binary", Path("wide.bin"), Path("narrow.bin")}), 0);
  EXPECT_EQ(Read("narrow.bin"), std::string(small.begin(), small.end()));
  ExpectExit(Run({"--to=binary", Path("demo.bin"), Path("demo2.bin")}), 0);
  EXPECT_EQ(Read("demo2.bin"), Read("demo.bin"));
}

// A number outside the range its property declares (the camera's setters
// ignore ViewAngle = 270 and ViewNear = 0, a vector's a NaN; the view's
// raises on Samples = 64, so reading the form fails) is a warning with its
// place; the conversion keeps it, and a value inside the range (the light's
// SpotCutoff = 180 beside 0..90) says nothing.
TEST_F(FormconvTool, WarnsOfValuesOutsideTheirRangeAndConvertsThemAsTheyAre) {
  const std::string text =
      "object Form1: TForm1\n"
      "  object Camera1: TOGLCamera\n"
      "    ViewNear = 0.0\n"
      "    ViewFar = 1000.0\n"
      "    ViewAngle = 270\n"
      "    Position.X = -5.0\n"
      "  end\n"
      "  object Camera2: TOGLCamera\n"
      "    ViewAngle = 180.0\n"
      "    Position.Y = $7FFF:C000000000000000\n"
      "  end\n"
      "  object Light1: TOGLLight\n"
      "    SpotCutoff = 180.0\n"
      "  end\n"
      "  object View1: TOGLView\n"
      "    Samples = 64\n"
      "  end\n"
      "end\n";
  Write("wide.txt", text);
  ProcessResult r = Run({Path("wide.txt"), Path("wide.bin")});
  ExpectExit(r, 0);
  const std::string near = "warning: Form1.Camera1.ViewNear = 0.0 is not taken (allowed: above 0)\n";
  const std::string angle = "warning: Form1.Camera1.ViewAngle = 270 is not taken (allowed: 0..180)\n";
  const std::string nan =
      "warning: Form1.Camera2.Position.Y = $7FFF:C000000000000000 is not taken (allowed: any number but NaN)\n";
  const std::string samples =
      "warning: Form1.View1.Samples = 64 is refused (allowed: 0..32): a program reading this form fails\n";
  EXPECT_EQ(r.stderrText, "formconv: " + Path("wide.txt") + ": line 3, column 5 (byte 54): " + near +
                              "formconv: " + Path("wide.txt") + ": line 5, column 5 (byte 94): " + angle +
                              "formconv: " + Path("wide.txt") + ": line 10, column 5 (byte 193): " + nan +
                              "formconv: " + Path("wide.txt") + ": line 16, column 5 (byte 320): " + samples);
  std::vector<uint8_t> binary = FormTextToBinary(text);
  EXPECT_EQ(Read("wide.bin"), std::string(binary.begin(), binary.end()));

  ProcessResult back = Run({Path("wide.bin"), Path("back.txt")});
  ExpectExit(back, 0);
  EXPECT_EQ(back.stderrText, "formconv: " + Path("wide.bin") + ": byte 37: " + near + "formconv: " +
                                 Path("wide.bin") + ": byte 76: " + angle + "formconv: " + Path("wide.bin") +
                                 ": byte 153: " + nan + "formconv: " + Path("wide.bin") + ": byte 233: " + samples);
  EXPECT_EQ(Read("back.txt"), FormBinaryToText(binary));
}

TEST_F(FormconvTool, StandardStreamsAndExplicitDirection) {
  // Without OUTPUT the result goes to standard output. The next two lines add "-" for standard
  // input, and both spellings of the option, "--to text" and "--to=binary".
  ExpectExit(Shell("demo.bin > out1.txt"), 0);
  ExpectExit(Shell("--to text - - < demo.bin > out2.txt"), 0);
  ExpectExit(Shell("--to=binary - < out1.txt > out3.bin"), 0);
  EXPECT_EQ(Read("out1.txt"), FormBinaryToText(DemoDefinition()));
  EXPECT_EQ(Read("out2.txt"), Read("out1.txt"));
  EXPECT_EQ(Read("out3.bin"), Read("demo.bin"));
}

TEST_F(FormconvTool, BadInputIsOneLineWithFileAndPlace) {
  struct Case {
    const char* what;
    std::vector<std::string> extraArgs;
    std::string input;
    std::string line;  // after "formconv: FILE: "
  };
  std::string demo = Read("demo.bin");
  const Case cases[] = {
      {"truncated binary", {}, demo.substr(0, 600), "byte 591: Form1.GL1: length byte 12 of a property name runs past the end (8 bytes left)"},
      {"text with a missing '='", {}, "object Form1: TForm1\n  Left 291\nend\n",
       "line 2, column 8 (byte 28): Form1: expected '=' after Left, found a number"},
      {"a bad text forced to text", {"--to", "text"}, "object Form1: TForm1\n  Left 291\nend\n",
       "line 2, column 8 (byte 28): Form1: expected '=' after Left, found a number"},
      {"a truncated binary forced to binary", {"--to", "binary"}, demo.substr(0, 600),
       "byte 591: Form1.GL1: length byte 12 of a property name runs past the end (8 bytes left)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad", c.input);
    std::vector<std::string> args = c.extraArgs;
    args.push_back(Path("bad"));
    args.push_back(Path("out"));
    ProcessResult r = Run(args);
    ExpectExit(r, 1);
    EXPECT_EQ(r.stderrText, "formconv: " + Path("bad") + ": " + c.line + "\n");
    EXPECT_FALSE(fs::exists(Path("out")));  // nothing half-written
  }
  ProcessResult missing = Run({Path("nowhere.bin")});
  ExpectExit(missing, 1);
  EXPECT_EQ(missing.stderrText, "formconv: " + Path("nowhere.bin") + ": cannot open: No such file or directory\n");
}

// What the output path is decides: a device node, a FIFO or /dev/stdout is
// written and stays what it is; a directory or a file without write
// permission is refused in one line, untouched.
TEST_F(FormconvTool, OutputsThatAreNotRegularFiles) {
  std::string text = FormBinaryToText(DemoDefinition());
  ExpectExit(Shell("demo.bin /dev/stdout | cat > piped.txt"), 0);
  EXPECT_EQ(Read("piped.txt"), text);
  ExpectExit(Shell("demo.bin /dev/stdout > redirected.txt"), 0);
  EXPECT_EQ(Read("redirected.txt"), text);

  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ChildProcess throughFifo({"/bin/sh", "-c", "cd '" + dir_.string() + "' && { '" + tool_.string() +
                                                 "' demo.bin fifo & cat fifo > from_fifo.txt; wait $!; }"});
  ExpectExit(throughFifo.Wait(60000), 0);
  EXPECT_EQ(Read("from_fifo.txt"), text);
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));

  // A null device of the test's own (the machine's /dev/null stays out of it).
  if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    ProcessResult r = Run({Path("demo.bin"), Path("null")});
    ExpectExit(r, 0);
    EXPECT_TRUE(fs::is_character_file(Path("null")));
  }

  struct Refused {
    std::string path, reason;
  };
  Write("locked.txt", "old");
  fs::permissions(Path("locked.txt"), fs::perms::owner_read);
  for (const Refused& c : {Refused{dir_.string(), "a directory, not a file"}, Refused{Path("locked.txt"), "not writable"}}) {
    ProcessResult r = Run({Path("demo.bin"), c.path});
    ExpectExit(r, 1);
    EXPECT_EQ(r.stderrText, "formconv: " + c.path + ": cannot write: " + c.reason + "\n");
  }
  EXPECT_EQ(Read("locked.txt"), "old");
}

TEST_F(FormconvTool, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  // A stream whose text (about 40 KB) fits neither the file system nor the
  // file-size limit below.
  std::vector<uint8_t> big = FormTextToBinary("object TThing\n  Text = '" + std::string(40000, 'x') + "'\nend\n");
  Write("big.bin", std::string(big.begin(), big.end()));
  // Checks the exit code and the whole message; the caller checks the old content itself. The name
  // must be spelled as on the command line, here relative.
  auto expectKept = [&](const ProcessResult& r, const std::string& out, const char* reason) {
    ExpectExit(r, 1);
    EXPECT_EQ(r.stderrText, "formconv: " + out + ": cannot write: " + reason + "\n");
  };

  // A file-size limit (2 KB in 512-byte blocks): a message, not SIGXFSZ.
  Write("limited.txt", "old");
  // The limit is set in the child's shell, so the test process keeps its own. exec then puts
  // formconv in the shell's place, and the exit status seen is its own.
  ChildProcess limited({"/bin/sh", "-c", "cd '" + dir_.string() + "' && ulimit -f 4 && exec '" + tool_.string() +
                                             "' big.bin limited.txt"});
  expectKept(limited.Wait(60000), "limited.txt", "File too large");
  EXPECT_EQ(Read("limited.txt"), "old");
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // A full file system: a 16 KB tmpfs, mounted in a mount namespace of the
  // test's own. Root needs no user namespace for that (and can make none in
  // a chroot); others need user namespaces allowed. Where no mount namespace
  // can be made (a container's seccomp filter), this last case is skipped.
  const std::string unshare = geteuid() == 0 ? "unshare -m" : "unshare -rm";
  // Tries the namespace with a command that does nothing, to tell a system that forbids it from a
  // failure of formconv.
  ChildProcess probe({"/bin/sh", "-c", "exec " + unshare + " true"});
  ProcessResult probed = probe.Wait(60000);
  if (!probed.exited || probed.exitCode != 0) GTEST_SKIP() << "no mount namespace here: " << probed.stderrText;
  fs::create_directory(Path("small"));
  // The mount exists only inside the namespace, so the script copies the file and the directory
  // listing out before it ends. It saves formconv's exit code first, since cat and ls would
  // overwrite it, and uses 77 to report a failed mount.
  Write("full.sh", "mount -t tmpfs -o size=16k none small || exit 77\nprintf old > small/out.txt\n'" +
                       tool_.string() + "' big.bin small/out.txt\ncode=$?\ncat small/out.txt > kept.txt\n" +
                       "ls -A small > listing.txt\nexit $code\n");
  ChildProcess full({"/bin/sh", "-c", "cd '" + dir_.string() + "' && exec " + unshare + " /bin/sh full.sh"});
  ProcessResult r = full.Wait(60000);
  if (r.exited && r.exitCode == 77) GTEST_SKIP() << "cannot mount a tmpfs here: " << r.stderrText;
  expectKept(r, "small/out.txt", "No space left on device");
  EXPECT_EQ(Read("kept.txt"), "old");
  // ls -A lists dot files too, so a hidden leftover would show.
  EXPECT_EQ(Read("listing.txt"), "out.txt\n");  // no temporary file left
}

TEST_F(FormconvTool, WrongUsageExitsWithTwo) {
  // In order: no input, an option without its value, an unknown direction, an unknown option and
  // one file name too many. All must give 2, which keeps usage errors apart from failed
  // conversions, which give 1.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--to"},
      {"--to", "xml", Path("demo.bin")},
      {"--verbose", Path("demo.bin")},
      {Path("demo.bin"), Path("a"), Path("b")},
  };
  for (const auto& args : cases) {
    ProcessResult r = Run(args);
    ExpectExit(r, 2);
    EXPECT_NE(r.stderrText.find("usage: formconv [--to text|binary] INPUT [OUTPUT]"), std::string::npos)
        << r.stderrText;
  }
}
