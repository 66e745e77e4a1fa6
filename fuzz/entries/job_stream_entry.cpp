// Fuzz entry of the job-stream decoder and its writers: any bytes decode, the blocks cover
// the input exactly, every error lies within it, and both writers make their document.
#include <string>

#include "fuzz_entries.h"
#include "job_decoder.h"

void PrepareJobStream() {}

void RunJobStream(const uint8_t* data, size_t size) {
  for (bool bits : {false, true}) {
    const jobstream::Job job = jobstream::DecodeJob(data, size, {.bits = bits});
    FUZZ_CHECK(job.bytes == size);
    uint64_t covered = 0;
    for (const jobstream::Block& b : job.blocks) {
      FUZZ_CHECK(b.offset == covered);
      covered += b.length + (b.type == "raw" ? 0 : 8);
    }
    FUZZ_CHECK(covered == size);
    for (const jobstream::Error& e : job.errors) FUZZ_CHECK(e.offset <= size);
    const std::string json = jobstream::WriteJobJson(job);
    FUZZ_CHECK(json.rfind("{\"schema\":\"kolt-job/1\"", 0) == 0 && json.back() == '\n');
    const std::string text = jobstream::WriteJobText(job);
    FUZZ_CHECK(text.rfind("job ", 0) == 0);
  }
}
