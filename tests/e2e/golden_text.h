// A text compared with a reviewed golden file of the source tree. KOLT_UPDATE_GOLDEN=1 writes
// the text in the golden's place instead; review the difference before committing it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"

inline std::string ReadGoldenText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first line where two texts differ, or "" when they are equal.
inline std::string GoldenLineDifference(const std::string& got, const std::string& golden) {
  std::istringstream a(got), g(golden);
  std::string la, lg;
  for (int line = 1;; ++line) {
    bool moreA = static_cast<bool>(std::getline(a, la));
    bool moreG = static_cast<bool>(std::getline(g, lg));
    if (!moreA && !moreG) return got == golden ? "" : "the texts differ in their last line's end";
    if (la != lg || moreA != moreG)
      return "line " + std::to_string(line) + ":\n  got    " + la.substr(0, 300) + "\n  golden " +
             lg.substr(0, 300);
  }
}

// "" when text equals the golden at relativePath (below the source tree), else where they part.
inline std::string GoldenDifference(const std::string& text, const std::string& relativePath) {
  const std::string golden = SourcePath(relativePath);
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::ofstream(golden, std::ios::binary) << text;
  }
  std::string difference = GoldenLineDifference(text, ReadGoldenText(golden));
  if (difference.empty()) return difference;
  return difference + "\n(after an intended change regenerate it with KOLT_UPDATE_GOLDEN=1 and review it)";
}
