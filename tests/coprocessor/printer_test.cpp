// The printer file: every byte appended as it comes, across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "coprocessor/printer.h"
#include "tests/coprocessor/temp_dir.h"
#include "tests/support/test_host.h"

namespace vantor::test {
namespace {

std::unique_ptr<Machine> printing_machine(TestHost& host, const std::string& directory) {
  auto m = make_machine(host);
  m->shell.start_directory = directory;
  return m;
}

void print(Machine& m, const std::string& bytes) {
  for (char byte : bytes) printer_output(m, static_cast<uint8_t>(byte));
}

TEST(PrinterTest, BytesLandUnchangedAndShowAtOnce) {
  TestHost host;
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  auto m = printing_machine(host, dir.directory());
  std::string bytes = "line\r\n";
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  print(*m, bytes);
  // Read while the machine still holds the file open.
  EXPECT_EQ(read_file(dir.directory() + "vantor-printer.txt"), bytes);
  EXPECT_EQ(m->printer.printer_path, dir.directory() + "vantor-printer.txt");
}

TEST(PrinterTest, ALaterRunAppends) {
  TestHost host;
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.directory() + "vantor-printer.txt";
  {
    auto first = printing_machine(host, dir.directory());
    print(*first, "first\n");
  }
  auto second = printing_machine(host, dir.directory());
  print(*second, "second\n");
  EXPECT_EQ(read_file(path), "first\nsecond\n");
}

TEST(PrinterTest, AFailedOpenDropsTheByteAndTriesAgain) {
  TestHost host;
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  // A directory that does not exist yet stops the open even for root.
  const std::string missing = dir.directory() + "later/";
  auto m = printing_machine(host, missing);
  print(*m, "lost");
  EXPECT_EQ(m->printer.printer_file, nullptr);
  std::filesystem::create_directory(missing);
  print(*m, "kept");
  EXPECT_EQ(read_file(missing + "vantor-printer.txt"), "kept");
}

TEST(PrinterTest, LostBytesAreCountedAndReportedOncePerRun) {
  struct Case {
    const char* name;
    bool full_disk;  // else: the folder is missing
    const char* reason;
  };
  const Case cases[] = {{"full disk", true, "No space left on device"},
                        {"no folder", false, "No such file or directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    TempDir dir;
    ASSERT_TRUE(dir.valid());
    std::string folder = dir.directory();
    if (c.full_disk) {
      std::filesystem::create_symlink("/dev/full", folder + "vantor-printer.txt");
    } else {
      folder += "missing/";
    }
    auto m = printing_machine(host, folder);
    print(*m, "one\ntwo\n");
    EXPECT_EQ(m->printer.bytes_lost, 8);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Printer");
    EXPECT_NE(host.messages[0].text.find(folder + "vantor-printer.txt"), std::string::npos)
        << host.messages[0].text;
    EXPECT_NE(host.messages[0].text.find(c.reason), std::string::npos) << host.messages[0].text;
  }
}

TEST(PrinterTest, TwoMachinesPrintingIntoOneFolderKeepTheirLinesWhole) {
  TestHost host_a;
  TestHost host_b;
  TempDir dir;
  ASSERT_TRUE(dir.valid());
  const std::string path = dir.directory() + "vantor-printer.txt";
  auto a = printing_machine(host_a, dir.directory());
  {
    auto b = printing_machine(host_b, dir.directory());
    print(*a, "AAA");     // a is mid-line
    print(*b, "BBB\nC");  // b waits for a's line to end
    EXPECT_EQ(read_file(path), "AAA");
    print(*a, "A\n");
    EXPECT_EQ(read_file(path), "AAAA\n");
    print(*b, "C");  // a's line is done: b's waiting bytes go out
    EXPECT_EQ(read_file(path), "AAAA\nBBB\nCC");
    print(*a, "x");  // b is mid-line now
    EXPECT_EQ(read_file(path), "AAAA\nBBB\nCC");
  }  // b ends mid-line: its line is finished as it stands, and a's follows
  print(*a, "y\n");
  EXPECT_EQ(read_file(path), "AAAA\nBBB\nCCxy\n");
  EXPECT_EQ(a->printer.bytes_lost, 0);
  EXPECT_TRUE(host_a.messages.empty());
  EXPECT_TRUE(host_b.messages.empty());
}

}  // namespace
}  // namespace vantor::test
