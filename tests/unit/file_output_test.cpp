// Where an output goes decides how it is written: a regular file is
// replaced (its mode kept), a character device or a FIFO is written
// directly and stays what it is, a directory, other special files and a file
// without write permission are refused untouched. The devices are private
// nodes made with mknod in the test's own folder (tests run as root; they
// skip elsewhere), never the machine's own /dev entries.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "framework/streams/file_replace.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, std::string_view text) {
  ReplaceFile(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The reason of the refusal of writing text to path, or "" when written.
std::string Refusal(const fs::path& path, std::string_view text = "new") {
  try {
    Write(path, text);
  } catch (const EFileWriteError& e) {
    EXPECT_EQ(e.Path(), path.string());
    EXPECT_EQ(std::string(e.what()), "cannot write '" + path.string() + "': " + e.Reason());
    return e.Reason();
  }
  return "";
}

class FileOutput : public ::testing::Test {
 protected:
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator())); }
  TempDir dir_{"file_output_test"};
};

}  // namespace

TEST_F(FileOutput, ADirectoryOrAReadOnlyFileIsRefusedUntouched) {
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(Refusal(dir_ / "folder"), "a directory, not a file");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));

  // No write permission: refused, also for root, who could write it.
  std::ofstream(dir_ / "locked.txt") << "old";
  fs::permissions(dir_ / "locked.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Refusal(dir_ / "locked.txt"), "not writable");
  EXPECT_EQ(Contents(dir_ / "locked.txt"), "old");
  EXPECT_EQ(Entries(), 2u);  // no temporary file left
  fs::permissions(dir_ / "locked.txt", fs::perms::owner_write, fs::perm_options::add);  // to be removed
}

#ifndef _WIN32
TEST_F(FileOutput, ARegularFileIsReplacedWithItsModeAndALinkToItByAFile) {
  fs::path file = dir_ / "f.txt";
  std::ofstream(file) << "old";
  ASSERT_EQ(chmod(file.c_str(), 0604), 0);
  Write(file, "new");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Contents(file), "new");

  // A link is replaced, not followed: what it pointed at stays.
  fs::create_symlink(file, dir_ / "link.txt");
  Write(dir_ / "link.txt", "through");
  EXPECT_FALSE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Contents(dir_ / "link.txt"), "through");
  EXPECT_EQ(Contents(file), "new");
}

// Character devices of the machine's own kinds, made here: the null device
// takes everything, the full device refuses every write as a full disk does.
TEST_F(FileOutput, ACharacterDeviceIsWrittenAndStaysADevice) {
  fs::path null = dir_ / "null", full = dir_ / "full";
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  EXPECT_EQ(Refusal(null, std::string(100000, 'x')), "");
  EXPECT_EQ(Refusal(full), "No space left on device");
  for (const fs::path& p : {null, full}) {
    struct stat st;
    ASSERT_EQ(lstat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << p;
  }
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileOutput, AFifoIsWrittenToItsReader) {
  fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string sent(200000, 'p');  // more than a pipe holds at once
  auto received = std::async(std::launch::async, [&] { return Contents(fifo); });
  EXPECT_EQ(Refusal(fifo, sent), "");
  EXPECT_EQ(received.get(), sent);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileOutput, OtherSpecialFilesAreRefused) {
  fs::path block = dir_ / "block", socketPath = dir_ / "socket";
  if (mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0)
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(Refusal(block), "a block device, not a file");
  EXPECT_EQ(Refusal(socketPath), "a socket, not a file");
  close(s);
  EXPECT_TRUE(fs::is_block_file(block));
  EXPECT_TRUE(fs::is_socket(socketPath));
}

// The program's own standard output reached through a link (/dev/stdout)
// is that stream, even when it is a regular file: written, not replaced.
TEST_F(FileOutput, StandardOutputThroughALinkIsThatStream) {
  fs::path file = dir_ / "captured.txt";
  std::fflush(stdout);
  int saved = dup(1);
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(dup2(fd, 1), 1);
  close(fd);
  std::string reason = Refusal("/dev/stdout", "to stdout");
  dup2(saved, 1);
  close(saved);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(Contents(file), "to stdout");
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}
#endif

#ifdef _WIN32
// The null device has no status by its name; it is written, nothing is
// created beside it.
TEST_F(FileOutput, TheNullDeviceIsWrittenDirectly) {
  fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  std::string reason = Refusal("NUL", std::string(100000, 'x'));
  size_t entries = Entries();
  fs::current_path(cwd);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(entries, 0u);
}
#endif
