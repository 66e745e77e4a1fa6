// An instance made by hand for the raster and brush hooks: its own heap, a graphics state, an
// engine device for work bitmaps and a stream whose bytes are captured and decoded back to
// records; engine surfaces and heap blocks are counted so that nothing is left behind.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush/color_transforms.h"
#include "graphics/graphics_state.h"
#include "job_decoder.h"
#include "pdev/pdev.h"
#include "test_pdev.h"
#include "winsub/ddi.h"
#include "winsub/faults.h"
#include "winsub/host/gdi_host.h"

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surfaces_ = winsub::ddi::LiveSurfaces();
    pdev_ = CreateTestPdev(&bytes_);
    ASSERT_NE(pdev_, nullptr);
    heap_ = pdev_->heap;
    pdev_->colorMachine = 1;
    pdev_->color = 2;
    ASSERT_TRUE(CreateGraphicsState(pdev_));
    pdev_->hdev = winsub::ddi::CreateDevice(nullptr, 0, reinterpret_cast<DHPDEV>(pdev_));
    device_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
    device_.iType = STYPE_DEVICE;
  }
  void TearDown() override {
    winsub::faults::FailBitmapCreationAt(0);
    for (HSURF s : owned_) EngDeleteSurface(s);
    ReleaseColorTransforms(pdev_);
    FreeChunks(&pdev_->stream);
    winsub::ddi::DeleteDevice(pdev_->hdev);
    FreeGraphicsState(pdev_);
    DestroyPrivateHeap(heap_);
    EXPECT_EQ(winsub::ddi::LiveSurfaces(), surfaces_);
  }

  // A locked engine bitmap that the fixture deletes.
  SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format, bool topDown = true) {
    HSURF h = reinterpret_cast<HSURF>(
        EngCreateBitmap(SIZEL{cx, cy}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr));
    EXPECT_NE(h, nullptr);
    owned_.push_back(h);
    return EngLockSurface(h);
  }

  // The records the stream holds, one line each as the dumps show them.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (const jobstream::Record& r : FirstPageRecords(FlushAndDecode(pdev_, &bytes_))) {
      std::string line = r.name;
      for (const jobstream::Field& f : r.fields)
        if (f.name != "crc32") line += " " + f.name + "=" + jobstream::ValueJson(f.value);
      out.push_back(line);
    }
    return out;
  }
  // The raw data-block payload (records) flushed from the stream.
  std::vector<BYTE> RecordBytes() {
    EXPECT_TRUE(FlushStream(&pdev_->stream));
    std::vector<BYTE> out;
    for (size_t at = 0; at + 8 <= bytes_.size();) {
      uint32_t type, length;
      std::memcpy(&type, &bytes_[at], 4);
      std::memcpy(&length, &bytes_[at + 4], 4);
      if (type == kBlockData)
        out.insert(out.end(), bytes_.begin() + at + 8, bytes_.begin() + at + 8 + length);
      at += 8 + length;
    }
    bytes_.clear();
    return out;
  }

  long long surfaces_ = 0;
  PrivateHeap* heap_ = nullptr;
  Pdev* pdev_ = nullptr;
  SURFOBJ device_ = {};
  std::vector<HSURF> owned_;
  std::vector<BYTE> bytes_;
};
