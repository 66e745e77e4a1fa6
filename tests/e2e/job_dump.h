// A job file decoded as `kolthost job dump` prints it, in the test's own process: the decoder
// and its writers are the tool's own, and a process of its own for each dump cost the sanitizer
// run more than the decoding. The command itself is tested in job_dump_host_test.cpp.
#pragma once
#include <string>

#include "host_run.h"

// The job's JSON document (or, with json false, its text), exit 0 when it decoded without an
// error and 1 when not, as the command exits; exit 2 when the file cannot be read.
HostResult DumpJobFile(const std::string& path, bool json = true);
