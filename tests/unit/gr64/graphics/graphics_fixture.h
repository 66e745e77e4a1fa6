// An instance on its own private heap with a clip cache, a device surface of the engine whose
// call log shows what the hooks left to it, and the decoded records the hooks appended.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/test_pdev.h"
#include "graphics/graphics_state.h"
#include "job_decoder.h"
#include "pdev/pdev.h"
#include "winsub/ddi.h"
#include "winsub/faults.h"
#include "winsub/host/gdi_host.h"

class GraphicsTest : public ::testing::Test {
 public:
  void SetUp() override {
    baseline_ = winsub::faults::LiveAllocations();
    pdev_ = CreateTestPdev(&bytes_);
    ASSERT_NE(pdev_, nullptr);
    heap_ = pdev_->heap;
    pdev_->resolution = 600;
    ASSERT_TRUE(CreateGraphicsState(pdev_));
    hdev_ = winsub::ddi::CreateDevice(nullptr, 0, reinterpret_cast<DHPDEV>(pdev_));
    hsurf_ = EngCreateDeviceSurface(nullptr, SIZEL{4000, 4000}, BMF_24BPP);
    ASSERT_TRUE(EngAssociateSurface(hsurf_, hdev_, 0));
    so_ = EngLockSurface(hsurf_);
    so_->dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  }
  void TearDown() override {
    for (PATHOBJ* p : paths_) EngDeletePath(p);
    for (CLIPOBJ* c : clips_) winsub::ddi::DeleteClip(c);
    for (BRUSHOBJ* b : brushes_) winsub::ddi::DeleteBrush(b);
    for (XFORMOBJ* x : xforms_) winsub::ddi::DeleteXform(x);
    EngDeleteSurface(hsurf_);
    winsub::ddi::DeleteDevice(hdev_);
    FreeGraphicsState(pdev_);
    DestroyPrivateHeap(heap_);
    EXPECT_EQ(winsub::faults::LiveAllocations(), baseline_);
  }

  // Flushes what was appended and decodes it: the records, and no decoding error.
  std::vector<jobstream::Record> Records() { return FirstPageRecords(FlushAndDecode(pdev_, &bytes_)); }
  // The opcodes as "33 34 ..." in hex.
  static std::string OpsOf(const std::vector<jobstream::Record>& records) {
    std::string out;
    char hex[4];
    for (const jobstream::Record& r : records) {
      std::snprintf(hex, sizeof hex, "%02X", r.op);
      out += (out.empty() ? "" : " ") + std::string(hex);
    }
    return out;
  }
  // Those appended since the last look.
  std::string Ops() { return OpsOf(Records()); }
  static std::string Field(const jobstream::Record& r, const std::string& name) {
    for (const jobstream::Field& f : r.fields)
      if (f.name == name) return jobstream::ValueJson(f.value);
    return "(none)";
  }

  PATHOBJ* Polygon(const std::vector<POINTL>& points, bool close) {
    paths_.push_back(winsub::ddi::CreatePolygonPath(points.data(), static_cast<ULONG>(points.size()), close));
    return paths_.back();
  }
  PATHOBJ* Keep(PATHOBJ* path) {
    paths_.push_back(path);
    return path;
  }
  CLIPOBJ* Clip(const std::vector<RECTL>& rects) {
    clips_.push_back(winsub::ddi::CreateClip(rects.data(), static_cast<ULONG>(rects.size())));
    return clips_.back();
  }
  BRUSHOBJ* Solid(ULONG color) {
    brushes_.push_back(winsub::ddi::CreateSolidBrush(color));
    return brushes_.back();
  }
  XFORMOBJ* Xform(FLOATL m11, FLOATL m22) {
    xforms_.push_back(winsub::ddi::CreateXform(XFORML{m11, 0, 0, m22, 0, 0}));
    return xforms_.back();
  }
  std::vector<std::string> EngineCalls() { return winsub::ddi::CallLog(hdev_); }

  long long baseline_ = 0;
  PrivateHeap* heap_ = nullptr;
  Pdev* pdev_ = nullptr;
  std::vector<BYTE> bytes_;
  HDEV hdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* so_ = nullptr;
  std::vector<PATHOBJ*> paths_;
  std::vector<CLIPOBJ*> clips_;
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<XFORMOBJ*> xforms_;
};

// A cosmetic solid pen, or a geometric one of a width.
inline LINEATTRS Cosmetic() { return LINEATTRS{}; }
inline LINEATTRS Geometric(FLOATL width, ULONG join = JOIN_MITER, ULONG cap = ENDCAP_BUTT) {
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.iJoin = join;
  la.iEndCap = cap;
  la.elWidth.e = width;
  la.eMiterLimit = 4.0f;
  return la;
}
