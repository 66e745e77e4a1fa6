// A stand-in for the description compiler and the image writer while they are not in the
// common library: the description file's "*FileVersion:" value becomes a small image with
// the same header fields (FileVersion, size at byte 32, UIResDLLName at byte 16200).
#pragma once

// Number of compilations since the last reset.
int FakeCompileCount();
void ResetFakeCompileCount();
// The next count relocations fail validation.
void FailFakeRelocations(int count);
