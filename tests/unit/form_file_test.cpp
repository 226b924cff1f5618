// Forms from files: ReadComponentFile and TForm::LoadFromFile read a form
// file, binary or text (told apart by its first bytes), into a form as
// CreateForm reads a resource; an error names the file and, in a text, the
// line and column; what the read made is freed. A published field that no
// record of the file fills is an error placed at the root's record. Forms
// here hold no controls, so no display is needed.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "framework/core/props.h"
#include "framework/streams/definition_reader.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/timer.h"
#include "stream_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class TFileForm : public TForm {
  FW_CLASS(TFileForm, TForm)
  static TPublished<TFileForm> Published();
 public:
  explicit TFileForm(TComponent* owner) : TForm(owner) {}
  TTimer* Clock = nullptr;
  int created = 0;  // OnCreate runs
  void FormCreate(TObject*) { ++created; }
  void ClockTick(TObject*) {}
};

TPublished<TFileForm> TFileForm::Published() {
  static const TFieldInfo fields[] = {FW_FIELD(TFileForm, Clock)};
  static const TMethodInfo methods[] = {FW_METHOD(TFileForm, FormCreate), FW_METHOD(TFileForm, ClockTick)};
  return {{{}, fields, methods}};
}

const std::string kGoodText =
    "object Clocks: TFileForm\n"
    "  Caption = 'From a file'\n"
    "  OnCreate = FormCreate\n"
    "  object Clock: TTimer\n"
    "    Interval = 40\n"
    "    OnTimer = ClockTick\n"
    "  end\n"
    "end\n";

class FormFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }
  TempDir dir_{"form_file_test"};
};

TEST_F(FormFiles, TextAndBinaryFilesReadAsTheResourceWould) {
  std::vector<uint8_t> binary = FormTextToBinary(kGoodText);
  for (const std::string& path : {Write("clocks.txt", kGoodText), Write("clocks.bin", binary)}) {
    TApplication app;
    TFileForm form(nullptr);
    form.LoadFromFile(path);
    EXPECT_EQ(form.Name(), "Clocks") << path;
    EXPECT_EQ(form.Caption(), "From a file") << path;
    ASSERT_NE(form.Clock, nullptr) << path;
    EXPECT_EQ(form.Clock->Interval(), 40) << path;
    EXPECT_TRUE(form.Clock->OnTimer() == TNotifyEvent::Bind<&TFileForm::ClockTick>(&form)) << path;
    EXPECT_EQ(form.created, 0) << "LoadFromFile runs no OnCreate";
  }
}

TEST_F(FormFiles, CreateFormFromAFileMakesTheMainFormAndRunsOnCreate) {
  std::string path = Write("clocks.txt", kGoodText);
  TApplication app;
  TFileForm* form = nullptr;
  app.CreateForm(form, path);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(app.MainForm(), form);
  EXPECT_EQ(form->created, 1);
  ASSERT_NE(form->Clock, nullptr);

  // A bad file frees the form and leaves ref null, as a bad resource does.
  std::string bad = Write("bad.txt", "object Clocks: TFileForm\n  Captoin = 'x'\nend\n");
  TFileForm* second = nullptr;
  EXPECT_THROW(app.CreateForm(second, bad), EReadError);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(app.ComponentCount(), 1);
}

// Each error names the file, then what CreateForm's would say.
TEST_F(FormFiles, ErrorsNameTheFileAndThePlaceInIt) {
  std::string text =
      "object Clocks: TFileForm\n"
      "  object Clock: TTimer\n"
      "    // found by the reader, not by the text form\n"
      "    Intervall = 40\n"
      "  end\n"
      "end\n";
  std::string path = Write("typo.txt", text);
  TApplication app;
  TFileForm form(nullptr);
  try {
    form.LoadFromFile(path);
    FAIL() << "read";
  } catch (const EStreamReadError& e) {
    EXPECT_EQ(e.File(), path);
    EXPECT_EQ(e.Line(), 4u);
    EXPECT_EQ(e.Column(), 5u);
    EXPECT_EQ(std::string(e.what()), path + ": Clocks.Clock.Intervall: unknown property 'Intervall' of TTimer at line 4, "
                                           "column 5 (byte " + std::to_string(text.find("Intervall")) + ")");
  }
  EXPECT_EQ(form.Clock, nullptr);
  EXPECT_EQ(form.ComponentCount(), 0);

  // A binary file's errors are placed by byte.
  std::vector<uint8_t> binary = FormTextToBinary(text);
  binary.resize(binary.size() - 3);
  std::string cut = Write("cut.bin", binary);
  try {
    ReadComponentFile(cut, &form);
    FAIL() << "read";
  } catch (const EStreamReadError& e) {
    EXPECT_EQ(e.File(), cut);
    EXPECT_EQ(e.Line(), 0u);
    EXPECT_EQ(std::string(e.what()).rfind(cut + ": Clocks", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(" at byte "), std::string::npos) << e.what();
  }
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(FormFiles, WhatIsNoFormFileIsRefusedByWhatItIs) {
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    std::string path, message;
  };
  std::vector<Case> cases = {
      {(dir_ / "none.txt").string(), "cannot open: no such file"},
      {(dir_ / "folder").string(), "not a regular file (a directory)"},
  };
#ifndef _WIN32
  // A FIFO with no writer: opened to read it would wait for ever.
  std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, "not a regular file (a FIFO)"});
#endif
  // Over the limit: refused by its size, unread (a sparse file).
  std::string huge = Write("huge.txt", "");
  std::filesystem::resize_file(huge, kMaxDefinitionFileSize + 1);
  cases.push_back({huge, "larger than the " + std::to_string(kMaxDefinitionFileSize) +
                             " bytes a file may have here: refused"});
  TApplication app;
  for (const Case& c : cases) {
    TFileForm form(nullptr);
    try {
      form.LoadFromFile(c.path);
      ADD_FAILURE() << c.path << " read";
    } catch (const EReadError& e) {
      EXPECT_EQ(std::string(e.what()), c.path + ": " + c.message);
    }
  }
}

// Every published field names a record of the file: one that none fills
// would be null where the form's code expects its component.
TEST_F(FormFiles, APublishedFieldNoRecordFillsIsAnError) {
  std::string text =
      "object Clocks: TFileForm\n"
      "  Caption = 'No clock'\n"
      "end\n";
  std::string path = Write("noclock.txt", text);
  TApplication app;
  TFileForm form(nullptr);
  try {
    form.LoadFromFile(path);
    FAIL() << "read";
  } catch (const EStreamReadError& e) {
    EXPECT_EQ(e.Line(), 1u) << e.what();
    EXPECT_EQ(e.Column(), text.find("TFileForm") + 1) << e.what();
    EXPECT_EQ(e.What(), "the published field Clock of TFileForm names no component of the form") << e.what();
  }
  EXPECT_EQ(form.ComponentCount(), 0);

  // A component of the wrong name does not fill it either; one the form's
  // code made before the read does.
  TFileForm other(nullptr);
  EXPECT_THROW(ReadComponentText("object Clocks: TFileForm\n  object Clock2: TTimer\n  end\nend\n", &other),
               EStreamReadError);
  EXPECT_EQ(other.ComponentCount(), 0);
  TFileForm made(nullptr);
  made.Clock = new TTimer(&made);
  ReadComponentText(text, &made);
  EXPECT_EQ(made.Caption(), "No clock");
}

}  // namespace
