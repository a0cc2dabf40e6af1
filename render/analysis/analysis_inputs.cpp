/*
 * Serialises every input an analysis reads into one byte vector and hashes it, so an analysis can
 * be reused when a new key compares equal. MakeAnalysisKey appends the fixed-size values raw, then
 * the draw-order entries, then the mask packed one bit per cell, and HashBytes runs over the
 * finished bytes.
 */
#include "render/analysis/analysis_inputs.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename Value>
void AppendBytes(std::vector<uint8_t>& bytes, const Value& value) {
  const size_t at = bytes.size();
  bytes.resize(at + sizeof value);
  std::memcpy(&bytes[at], &value, sizeof value);
}

uint64_t HashBytes(const std::vector<uint8_t>& bytes) {
  // Seeding with the length separates inputs of different sizes; whole 8-byte words are mixed
  // first, then any leftover bytes one at a time.
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, &bytes[i], sizeof word);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  for (; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

// Eight cells of 0 or 1 as the bits of one byte.
uint8_t PackEightCells(const uint8_t* cells) {
  // Cell k ends up in bit k, as in MakeAnalysisKey's tail loop: the cells 1,0,0,0,0,0,0,0 give 1.
  uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  // Each cell's low bit lands in its own bit of the top byte (little-endian order of the cells).
  return static_cast<uint8_t>((word * 0x0102040810204080ull) >> 56);
}

}  // namespace

AnalysisKey MakeAnalysisKey(const ByteMask& sampled, const AnalysisSettings& settings, const DrawOrderBlob& drawOrder,
                            HostRatio downsampleX, HostRatio downsampleY) {
  AnalysisKey key;
  const size_t cellCount = sampled.cells.size();
  key.bytes.reserve(1024 + cellCount / 8 + 1);
  AppendBytes(key.bytes, sampled.width);
  AppendBytes(key.bytes, sampled.height);
  AppendBytes(key.bytes, settings);  // no padding (model/analysis_settings.h)
  // Clamped as ApplyDrawOrderTable clamps, so entries it never reads do not change the key.
  const uint32_t entries = std::min(drawOrder.count, kMaxDrawOrderEntries);
  AppendBytes(key.bytes, entries);
  key.bytes.insert(key.bytes.end(), drawOrder.targetPosition, drawOrder.targetPosition + entries);
  key.bytes.insert(key.bytes.end(), drawOrder.chainPlusOne, drawOrder.chainPlusOne + entries);
  AppendBytes(key.bytes, downsampleX);
  AppendBytes(key.bytes, downsampleY);

  const size_t at = key.bytes.size();
  // Zero-filled so the tail loop can OR bits in: 10 cells take 2 bytes, and cells 8 and 9 land in
  // bits 0 and 1 of the second.
  key.bytes.resize(at + (cellCount + 7) / 8, 0);
  uint8_t* bits = &key.bytes[at];
  size_t i = 0;
  for (; i + 8 <= cellCount; i += 8) bits[i / 8] = PackEightCells(&sampled.cells[i]);
  for (; i < cellCount; ++i) bits[i / 8] |= static_cast<uint8_t>((sampled.cells[i] & 1u) << (i % 8));
  key.hash = HashBytes(key.bytes);
  return key;
}
