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

}  // namespace
}  // namespace vantor::test
