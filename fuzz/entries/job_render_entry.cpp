// Fuzz entry of the job renderer: any bytes decode, and every page that has a page-begin
// record is drawn at 50 dpi into a canvas of its size, or refused with a message.
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "job_decoder.h"
#include "job_renderer.h"
#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/wtext.h"

namespace {
std::vector<jobstream::RenderFont>* gFonts = nullptr;
}

void PrepareJobRender() {
  static std::vector<jobstream::RenderFont> fonts;
  fonts.clear();
  for (const winsub::ddi::FontFace& f : winsub::ddi::MachineFonts())
    if (!f.hostPath.empty()) fonts.push_back({winsub::Utf16ToUtf8(f.face), f.hostPath});
  gFonts = &fonts;
}

void RunJobRender(const uint8_t* data, size_t size) {
  const jobstream::Job job = jobstream::DecodeJob(data, size, {.keepData = true});
  jobstream::RenderOptions options;
  options.dpi = 50;
  // Small canvases keep an input fast; the limit itself is what is checked.
  options.maxPixels = 4'000'000;
  if (gFonts) options.fonts = *gFonts;
  for (const jobstream::Page& page : job.pages) {
    jobstream::Picture picture;
    std::string error;
    std::vector<std::string> notes;
    if (!jobstream::RenderPage(page, options, &picture, &error, &notes)) {
      FUZZ_CHECK(!error.empty());
      continue;
    }
    FUZZ_CHECK(picture.width && picture.height);
    FUZZ_CHECK(uint64_t{picture.width} * picture.height <= options.maxPixels);
    FUZZ_CHECK(picture.rgb.size() == size_t{picture.width} * picture.height * 3);
  }
}
