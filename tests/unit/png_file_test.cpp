// PNG files through libpng and the safe file replacement under them: a
// picture written and read back gives the same bytes; malformed PNG bytes
// are read errors; a failed write names the path and the reason and leaves
// the old file and no temporary file behind. The cases on POSIX permissions
// and file-size limits run on POSIX only.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/core/exceptions.h"
#include "framework/streams/file_replace.h"
#include "framework/streams/png_image.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TBitmapData Sample(int width, int height) {
  TBitmapData p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.Pixels.insert(p.Pixels.end(), {uint8_t(x * 37), uint8_t(y * 53), uint8_t(x * y), uint8_t(255 - x - y)});
  return p;
}

#ifndef _WIN32
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
#endif

class PngFiles : public ::testing::Test {
 protected:
  size_t FilesInDir() const {
    return size_t(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()));
  }
  TempDir dir_{"png_file_test"};
};

TEST_F(PngFiles, WrittenAndReadBackGivesTheSameBytes) {
  for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {300, 2}}) {
    TBitmapData picture = Sample(w, h);
    std::vector<uint8_t> bytes = EncodePng(picture);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_TRUE(DecodePng(bytes) == picture) << w << "x" << h;
    fs::path path = dir_ / "p.png";
    WritePng(picture, path.string());
    EXPECT_TRUE(ReadPng(path.string()) == picture) << w << "x" << h;
  }
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(PngFiles, MalformedBytesAreReadErrors) {
  std::vector<uint8_t> good = EncodePng(Sample(4, 4));
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'p', 'n', 'g'},
      std::vector<uint8_t>(good.begin(), good.begin() + 8),   // signature only
      std::vector<uint8_t>(good.begin(), good.begin() + 40),  // cut in the image data
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_THROW(DecodePng(cases[i]), EReadError) << "case " << i;
  std::ofstream(dir_ / "bad.png") << "garbage";
  try {
    ReadPng((dir_ / "bad.png").string());
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("bad.png"), std::string::npos) << e.Message();
  }
  EXPECT_THROW(EncodePng(TBitmapData{}), EWriteError);
  EXPECT_THROW(EncodePng(TBitmapData{2, 2, std::vector<uint8_t>(3)}), EWriteError);
}

#ifndef _WIN32
TEST_F(PngFiles, ReplacingKeepsTheTargetsPermissions) {
  fs::path path = dir_ / "f.txt";
  std::ofstream(path) << "old";
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const uint8_t bytes[] = {'n', 'e', 'w'};
  ReplaceFile(path.string(), bytes);
  EXPECT_EQ(Contents(path), "new");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FilesInDir(), 1u);
}
#endif

TEST_F(PngFiles, AFailedWriteNamesThePathAndLeavesWhatWasThere) {
  // No such folder: nothing is created.
  fs::path missing = dir_ / "no" / "such.png";
  try {
    WritePng(Sample(2, 2), missing.string());
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find(missing.string()), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(FilesInDir(), 0u);

  // A folder stands where the file would go: the rename fails, the folder
  // stays and the new file beside it is gone.
  fs::path folder = dir_ / "taken.png";
  fs::create_directory(folder);
  EXPECT_THROW(WritePng(Sample(2, 2), folder.string()), EWriteError);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(FilesInDir(), 1u);
  fs::remove(folder);

#ifndef _WIN32
  // The disk refuses in the middle of the write (a file-size limit): the old
  // file stays as it was and the partial new one is gone.
  fs::path path = dir_ / "keep.png";
  std::ofstream(path) << "previous picture";
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {1024, old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    WritePng(Sample(256, 256), path.string());
  } catch (const EWriteError& e) {
    message = e.Message();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  EXPECT_NE(message.find("File too large"), std::string::npos) << message;
  EXPECT_EQ(Contents(path), "previous picture");
  EXPECT_EQ(FilesInDir(), 1u);
#endif
}

}  // namespace
