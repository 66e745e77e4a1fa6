/*
 * Decodes a job file inside the test process and answers in the form of a kolthost run, so tests
 * check both alike.
 */
#include "job_dump.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "job_decoder.h"

HostResult DumpJobFile(const std::string& path, bool json) {
  HostResult r;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.exit = 2;
    r.err = "kolthost: job dump: cannot read " + path + "\n";
    return r;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const jobstream::Job job = jobstream::DecodeJob(bytes.data(), bytes.size());
  r.out = json ? jobstream::WriteJobJson(job) : jobstream::WriteJobText(job);
  // Decoding errors give 1 but keep the output; an unreadable file gives 2 and none.
  r.exit = job.errors.empty() ? 0 : 1;
  r.json = JsonReader(r.out).Read();
  return r;
}
