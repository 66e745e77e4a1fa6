// Readable dumps of a relocated description image, for tests, reviews and the host tool.
#pragma once
#include <string>

struct DescImage;

// One line per record, names resolved through the vocabulary; no addresses, so the text
// of one description never changes between runs.
std::string DumpDescImage(const DescImage* image);
// The same content as one JSON object.
std::string DumpDescImageJson(const DescImage* image);
