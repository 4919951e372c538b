/*
 * Compares segments with each other and with output ranges, treating both as address intervals
 * whose end is exclusive. find_overlaps sorts and sweeps the segments, while build_image and
 * find_bytes_outside complement each other: the first copies the bytes that fall in a range, the
 * second reports those that no range takes.
 */
#include "tools/asm/images.h"

#include <algorithm>
#include <numeric>

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

namespace {

// Returned as 32 bits because a segment that reaches 0xFFFF ends at 0x10000.
uint32_t end_of(const Segment& segment) { return segment.address + segment.size; }

// ">F803", or ">F800 to >F803" for more than one address.
std::string span_text(uint32_t start, uint32_t end) {
  return end - start == 1 ? hex16(start) : hex16(start) + " to " + hex16(end - 1);
}

}  // namespace

std::vector<Diagnostic> find_overlaps(const std::vector<Segment>& segments) {
  // Sorts indices rather than segments, so that source order stays available for deciding which of
  // two statements came later.
  std::vector<size_t> order(segments.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return segments[x].address < segments[y].address; });
  std::vector<Diagnostic> errors;
  std::vector<size_t> open;  // segments, in address order, that may still reach later ones
  for (size_t index : order) {
    const Segment& segment = segments[index];
    // Later segments start no lower than this one, so whatever ends at or before its address can
    // be dropped for good.
    std::erase_if(open, [&](size_t other) { return end_of(segments[other]) <= segment.address; });
    for (size_t other : open) {
      const size_t later = std::max(index, other);
      const size_t earlier = std::min(index, other);
      // The shared part runs from the higher start to the lower end: 0xF800-0xF803 and
      // 0xF802-0xF805 share 0xF802-0xF803.
      const uint32_t start = std::max(segment.address, segments[other].address);
      const uint32_t end = std::min(end_of(segment), end_of(segments[other]));
      errors.push_back(Diagnostic{segments[later].where, "bytes at " + span_text(start, end) +
                                                              " are already taken by the statements from " +
                                                              format_location(segments[earlier].where)});
    }
    if (segment.size > 0) open.push_back(index);
  }
  return errors;
}

std::vector<uint8_t> build_image(const std::vector<Segment>& segments, ImageRange range, uint8_t fill) {
  std::vector<uint8_t> image(range.size, fill);
  for (const Segment& segment : segments) {
    for (size_t i = 0; i < segment.bytes.size(); ++i) {
      const uint32_t address = segment.address + static_cast<uint32_t>(i);
      // Bytes outside the range are skipped silently, and where segments overlap the later one in
      // the list wins.
      if (address >= range.origin && address < range.origin + range.size) image[address - range.origin] = segment.bytes[i];
    }
  }
  return image;
}

std::vector<Diagnostic> find_bytes_outside(const std::vector<Segment>& segments, const std::vector<ImageRange>& ranges) {
  std::vector<Diagnostic> errors;
  for (const Segment& segment : segments) {
    if (segment.bytes.empty()) continue;
    // Walk the segment, skipping the parts each range covers.
    uint32_t address = segment.address;
    const uint32_t end = end_of(segment);
    while (address < end) {
      bool covered = false;
      for (const ImageRange& range : ranges) {
        if (address >= range.origin && address < range.origin + range.size) {
          // Scanning goes on from the new address, so a range further down the list can take over
          // within the same round.
          address = std::min(end, range.origin + range.size);
          covered = true;
        }
      }
      if (covered) continue;
      // The gap stops at the nearest range above it. For bytes at 0xF800-0xF80F and a range
      // covering 0xF804-0xF807, the loop reports 0xF800-0xF803, then 0xF808-0xF80F.
      uint32_t gap_end = end;
      for (const ImageRange& range : ranges) {
        if (range.origin > address && range.origin < gap_end) gap_end = range.origin;
      }
      errors.push_back(Diagnostic{segment.where, "bytes at " + span_text(address, gap_end) + " lie outside every output image"});
      address = gap_end;
    }
  }
  return errors;
}

ImageRange placed_range(const std::vector<Segment>& segments) {
  // These starting values leave low above high when nothing is placed, which selects the empty
  // range at the end.
  uint32_t low = 0x10000;
  uint32_t high = 0;
  for (const Segment& segment : segments) {
    if (segment.bytes.empty()) continue;
    low = std::min<uint32_t>(low, segment.address);
    high = std::max(high, end_of(segment));
  }
  return low < high ? ImageRange{low, high - low} : ImageRange{};
}

}  // namespace vantor::tms7
