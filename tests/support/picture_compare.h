// Pictures against reviewed golden PNGs: equal in size, and at most a share of pixels with
// a channel further off than the tolerance. KOLT_UPDATE_GOLDEN=1 rewrites the golden file.
#pragma once
#include <cstdint>
#include <string>

struct PictureTolerance {
  int channel = 24;           // per-channel difference still counted as equal
  double pixelShare = 0.005;  // share of pixels allowed beyond it
};

// Empty when the PNG at actualPath matches goldenPath, else what differs.
std::string ComparePictureFiles(const std::string& actualPath, const std::string& goldenPath,
                                const PictureTolerance& tolerance = {});
