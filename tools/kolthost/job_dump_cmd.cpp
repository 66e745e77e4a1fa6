// kolthost job dump: a job stream file decoded, as text (a line per block and record) or as
// the kolt-job/1 JSON document.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "job_decoder.h"

int JobDumpCommand(const std::vector<std::string>& args) {
  std::string path;
  for (const std::string& a : args) {
    if (a == "--json" || a == "--data") continue;
    if (a.rfind("--", 0) == 0) return Fail("job dump: unknown option " + a);
    if (!path.empty())
      return Fail(
          std::string("job dump: more than one file (").append(path).append(", ").append(a).append(")"));
    path = a;
  }
  if (path.empty()) return Fail("job dump: give the job file (JOB.prn)");
  std::vector<uint8_t> bytes;
  if (!ReadJobFile(path, &bytes)) return Fail("job dump: cannot read " + path);
  const jobstream::Job job =
      jobstream::DecodeJob(bytes.data(), bytes.size(), {.bits = HasFlag(args, "--data")});
  const std::string out =
      HasFlag(args, "--json") ? jobstream::WriteJobJson(job) : jobstream::WriteJobText(job);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return job.errors.empty() ? 0 : 1;
}
