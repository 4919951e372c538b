// tms7asm: assembles one source file into binary images, a listing and a
// symbol file.
#include <CLI/CLI.hpp>

#include "tools/asm/assembler.h"
#include "tools/asm/command_line.h"
#include "tools/asm/images.h"
#include "tools/asm/numbers.h"
#include "tools/asm/listing.h"
#include "tools/asm/sdk_folders.h"
#include "host/common/version.h"

namespace vantor::tms7 {

namespace {

constexpr const char* PROGRAM = "tms7asm";

// What one image needs, gathered before assembly. A request from --image brings its range with it;
// one from -o without --size leaves the range empty until the placed bytes are known, and
// run_tms7asm fills it in then.
struct ImageRequest {
  std::optional<ImageRange> range;  // nothing: from the placed bytes
  std::optional<int64_t> origin;    // for -o without --size
  uint8_t fill = 0xFF;
  std::string path;
};

// Empty fields are kept, and the text after the last colon is a field too, so the result has at
// least one entry: "a::b" gives "a", "" and "b".
std::vector<std::string> split_at_colons(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
    fields.push_back(text.substr(start, colon - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

// "ORIGIN:SIZE:FILE" or "ORIGIN:SIZE:FILL:FILE".
std::optional<ImageRequest> image_argument(const std::string& text, uint8_t default_fill, std::ostream& err) {
  std::vector<std::string> fields = split_at_colons(text);
  if (fields.size() < 3) {
    err << PROGRAM << ": --image: expected ORIGIN:SIZE:FILE or ORIGIN:SIZE:FILL:FILE, found '" << text << "'\n";
    return std::nullopt;
  }
  const auto origin = number_argument(PROGRAM, "--image origin", fields[0], 0, 0xFFFF, err);
  if (!origin) return std::nullopt;
  // The origin is read first because the largest size depends on it: from origin 0xF800 at most
  // 0x10000 - 0xF800 = 0x800 bytes fit below the end of memory.
  const auto size = number_argument(PROGRAM, "--image size", fields[1], 1, 0x10000 - *origin, err);
  if (!size) return std::nullopt;
  ImageRequest request;
  request.range = ImageRange{static_cast<uint32_t>(*origin), static_cast<uint32_t>(*size)};
  request.fill = default_fill;
  size_t file_field = 2;
  // The third field is a fill just when it reads as a number and another field follows. So
  // 0:16:255:a.bin has fill 255 and file a.bin, 0:16:dir:a.bin has the file dir:a.bin, and
  // 0:16:255 has a file named 255.
  if (fields.size() > 3 && parse_number(fields[2])) {
    const auto fill = number_argument(PROGRAM, "--image fill", fields[2], 0, 255, err);
    if (!fill) return std::nullopt;
    request.fill = static_cast<uint8_t>(*fill);
    file_field = 3;
  }
  // A file name may hold colons itself; they were split away above, so the fields left over are
  // joined with them again.
  for (size_t i = file_field; i < fields.size(); ++i) request.path += (i > file_field ? ":" : "") + fields[i];
  if (request.path.empty()) {
    err << PROGRAM << ": --image: no file name in '" << text << "'\n";
    return std::nullopt;
  }
  return request;
}

}  // namespace

// Returns 2 for an argument refused here, 1 when the assembly or the image check reports errors,
// and otherwise the status of write_outputs; parse_arguments can end the run before that with a
// status of its own. Outputs are built only after every check has passed.
int run_tms7asm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CLI::App app{"Assembles TMS7000 source into binary images, a listing and a symbol file.", PROGRAM};
  std::string source;
  std::string output;
  std::string origin_text;
  std::string size_text;
  std::string fill_text = "0xFF";
  std::vector<std::string> image_texts;
  std::string listing_path;
  std::string symbols_path;
  std::vector<std::string> include_directories;
  app.set_version_flag("--version", version_line(PROGRAM));
  app.add_option("source", source, "Source file")->required();
  app.add_option("-o,--output", output, "Binary image of --origin/--size (default: every placed byte)");
  app.add_option("--origin", origin_text, "First address of the -o image");
  app.add_option("--size", size_text, "Size in bytes of the -o image");
  app.add_option("--fill", fill_text, "Byte for addresses nothing was placed at (default 0xFF)");
  // One value per --image and -I, each repeatable, so they never take the source as a value.
  app.add_option("--image", image_texts, "Further image: ORIGIN:SIZE:FILE or ORIGIN:SIZE:FILL:FILE")
      ->allow_extra_args(false);
  app.add_option("-l,--listing", listing_path, "Listing file");
  app.add_option("-s,--symbols", symbols_path, "Symbol file (NAME EQU value lines)");
  app.add_option("-I,--include-dir", include_directories,
                 "Directory searched for INCLUDE files (after the including file's own folder; the SDK's "
                 "share/vantor is searched last)")
      ->allow_extra_args(false);
  if (const std::optional<int> status = parse_arguments(app, arguments, out, err)) return *status;

  // Read before any image is set up, because both the -o image and each --image without a fill of
  // its own take this value.
  const auto fill = number_argument(PROGRAM, "--fill", fill_text, 0, 255, err);
  if (!fill) return 2;
  std::vector<ImageRequest> images;
  if (!output.empty()) {
    ImageRequest request;
    request.fill = static_cast<uint8_t>(*fill);
    request.path = output;
    if (!origin_text.empty()) {
      request.origin = number_argument(PROGRAM, "--origin", origin_text, 0, 0xFFFF, err);
      if (!request.origin) return 2;
    }
    if (!size_text.empty()) {
      // A missing origin counts as 0 just to give the size a limit to be checked against; the test
      // below then refuses a size without an origin, so this 0 never reaches a range.
      const int64_t origin = request.origin.value_or(0);
      const auto size = number_argument(PROGRAM, "--size", size_text, 1, 0x10000 - origin, err);
      if (!size) return 2;
      if (!request.origin) {
        err << PROGRAM << ": --size needs --origin\n";
        return 2;
      }
      request.range = ImageRange{static_cast<uint32_t>(origin), static_cast<uint32_t>(*size)};
    }
    images.push_back(request);
  } else if (!origin_text.empty() || !size_text.empty()) {
    // Without -o these two options would have no effect, so they are refused instead of being
    // passed over.
    err << PROGRAM << ": --origin and --size describe the -o image; give -o FILE\n";
    return 2;
  }
  for (const std::string& text : image_texts) {
    std::optional<ImageRequest> request = image_argument(text, static_cast<uint8_t>(*fill), err);
    if (!request) return 2;
    images.push_back(*request);
  }

  // Appended after parsing, so that the folders given with -I stand before the SDK's in the list.
  for (const std::string& folder : sdk_include_folders()) include_directories.push_back(folder);
  AssemblyResult result = assemble_file(source, include_directories);
  std::vector<ImageRange> ranges;
  if (result.ok()) {
    const ImageRange placed = placed_range(result.segments);
    for (ImageRequest& image : images) {
      if (!image.range) {
        // From --origin (or the first placed byte) to the last placed byte.
        const uint32_t origin = static_cast<uint32_t>(image.origin.value_or(placed.origin));
        // One past the last placed byte. With bytes at >F000 to >F0FF and --origin 0xE000, end is
        // 0xF100 and the size 0x1100. An origin at or beyond end gives size 0, where the unsigned
        // subtraction could wrap to a huge size.
        const uint32_t end = placed.origin + placed.size;
        image.range = ImageRange{origin, end > origin ? end - origin : 0};
      }
      ranges.push_back(*image.range);
    }
    // All ranges go into one check, since the images may share the placed bytes between them. A
    // run for just a listing or a symbol file has no range to check against and skips it.
    if (!images.empty()) {
      std::vector<Diagnostic> outside = find_bytes_outside(result.segments, ranges);
      result.errors.insert(result.errors.end(), outside.begin(), outside.end());
    }
  }
  // Tested a second time because the image check may have added errors to those of the assembly.
  if (!result.ok()) {
    for (const Diagnostic& error : result.errors) err << format_diagnostic(error) << "\n";
    err << PROGRAM << ": " << result.errors.size() << (result.errors.size() == 1 ? " error" : " errors")
        << "; no output written\n";
    return 1;
  }

  std::vector<OutputFile> files;
  for (const ImageRequest& image : images) {
    // Each range is set by now: the loop above filled the empty ones, and a failed assembly has
    // already returned.
    const std::vector<uint8_t> bytes = build_image(result.segments, *image.range, image.fill);
    files.push_back(OutputFile{image.path, std::string(bytes.begin(), bytes.end())});
  }
  if (!listing_path.empty()) files.push_back(OutputFile{listing_path, format_listing(result)});
  if (!symbols_path.empty()) files.push_back(OutputFile{symbols_path, format_symbols(result)});
  return write_outputs(PROGRAM, files, err);
}

}  // namespace vantor::tms7
