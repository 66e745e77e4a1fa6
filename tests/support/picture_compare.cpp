/*
 * Decodes two PNGs, compares them pixel by pixel and answers with a message, empty for a match. In
 * update mode it copies the actual picture over the golden one and compares nothing.
 */
#include "picture_compare.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "winsub/host.h"

std::string ComparePictureFiles(const std::string& actualPath, const std::string& goldenPath,
                                const PictureTolerance& tolerance) {
  uint32_t w = 0, h = 0, gw = 0, gh = 0;
  std::vector<uint8_t> actual, golden;
  if (!winsub::host::ReadPng(actualPath, &w, &h, &actual)) return "cannot read " + actualPath;
  // Comes after the actual picture was read, so an unreadable file cannot replace the golden one.
  // Values other than "1" do not update.
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path(), ec);
    std::filesystem::copy_file(actualPath, goldenPath, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? "cannot write " + goldenPath : std::string();
  }
  if (!winsub::host::ReadPng(goldenPath, &gw, &gh, &golden))
    return "cannot read " + goldenPath + " (KOLT_UPDATE_GOLDEN=1 writes it; review it)";
  // The loop below indexes golden by the size of actual, so the sizes must agree first.
  if (w != gw || h != gh)
    return "size " + std::to_string(w) + " x " + std::to_string(h) + ", golden " + std::to_string(gw) +
           " x " + std::to_string(gh);
  uint64_t off = 0;
  for (size_t i = 0; i < actual.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int{actual[i + c]} - int{golden[i + c]}) > tolerance.channel) {
        // A pixel counts once however many of its three channels are off. With a tolerance of 24,
        // a difference of 24 passes and 25 counts.
        ++off;
        break;
      }
  // The share is rounded down: 150 x 101 pixels at 0.005 give 75.75, so 75 may differ.
  const uint64_t allowed = static_cast<uint64_t>(tolerance.pixelShare * static_cast<double>(uint64_t{w} * h));
  if (off <= allowed) return std::string();
  return std::to_string(off) + " of " + std::to_string(uint64_t{w} * h) + " pixels differ from " +
         goldenPath + " (at most " + std::to_string(allowed) +
         " may); after an intended change regenerate it with "
         "KOLT_UPDATE_GOLDEN=1 and review it";
}
