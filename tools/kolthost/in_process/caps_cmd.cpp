// kolthost caps: the capability answers of a printer after the changes given, as a
// device-capabilities call asks them (each list by its count pass, then its fill pass).
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "settings/capabilities/capabilities.h"
#include "settings_session.h"
#include "tables/setting_ids.h"

namespace {

// Characters per name of the bin and paper name lists.
constexpr int kBinNameChars = 24;
constexpr int kPaperNameChars = 64;

std::string Int(long long value) { return std::to_string(value); }

std::string Pair(long long a, long long b) { return "[" + Int(a) + ", " + Int(b) + "]"; }

// A JSON array of the entries a list's fill pass wrote.
template <typename T, typename Format>
std::string Array(const std::vector<T>& entries, Format format) {
  std::string out;
  // Entries go in as format returns them, so format must yield finished JSON; no entries give
  // "[]".
  for (const T& entry : entries) out += (out.empty() ? "" : ", ") + format(entry);
  return "[" + out + "]";
}

// A list by its count pass and fill pass; empty when the count is -1 (or 0).
template <typename T, typename Call>
std::vector<T> Fill(LONG count, size_t perEntry, Call call) {
  // count is in list entries and perEntry is the number of T in each: 3 bin names of 24 characters
  // need 72 WCHARs. A count of 0 or -1 leaves the buffer empty and the fill pass is not called.
  std::vector<T> buffer(count > 0 ? static_cast<size_t>(count) * perEntry : 0);
  // The fill pass must report the same count as the count pass. Otherwise the whole list is
  // dropped, so no partly written entries reach the report.
  if (count > 0 && call(buffer.data()) != count) buffer.clear();
  return buffer;
}

// Splits a buffer of fixed-width name slots, chars characters each, into JSON strings. The second
// name of a 24-character list starts at index 24, however short the first one is.
std::vector<std::string> NameList(const std::vector<WCHAR>& buffer, int chars) {
  std::vector<std::string> names;
  for (size_t at = 0; at + chars <= buffer.size(); at += chars) {
    std::u16string name(&buffer[at], static_cast<size_t>(chars));
    // The name ends at its first null. One that fills its slot has none, and then find gives npos
    // and substr keeps all the characters.
    names.push_back(JsonName(name.substr(0, name.find(u'\0')).c_str()));
  }
  return names;
}

// The strings are already JSON, so they are joined without quoting them a second time.
std::string Strings(const std::vector<std::string>& json) {
  return Array(json, [](const std::string& s) { return s; });
}

std::string BinsJson(PrinterContext* context) {
  LONG count = GetBins(context, nullptr, 0);
  auto bins = Fill<WORD>(count, 1, [&](WORD* out) { return GetBins(context, out, 0); });
  // Names are asked for only when there are bins; the -1 makes Fill return an empty list.
  LONG named = count > 0 ? GetBinNames(context, nullptr, kBinNameChars, 0) : -1;
  auto names = Fill<WCHAR>(named, kBinNameChars,
                           [&](WCHAR* out) { return GetBinNames(context, out, kBinNameChars, 0); });
  // The count is printed as the count pass gave it, so -1 stays distinct from 0 although both come
  // with empty lists.
  return "{\"count\": " + Int(count) + ", \"values\": " + Array(bins, [](WORD v) { return Int(v); }) +
         ", \"names\": " + Strings(NameList(names, kBinNameChars)) + "}";
}

std::string PapersJson(PrinterContext* context) {
  const WORD paper = kSetting_dmPaperSize;
  LONG count = GetPapers(context, nullptr, paper);
  auto papers = Fill<WORD>(count, 1, [&](WORD* out) { return GetPapers(context, out, paper); });
  LONG named = count > 0 ? GetPaperNames(context, nullptr, kPaperNameChars, paper) : -1;
  auto names = Fill<WCHAR>(named, kPaperNameChars,
                           [&](WCHAR* out) { return GetPaperNames(context, out, kPaperNameChars, paper); });
  // Values, names and sizes are three separate queries with their own counts. If one fill pass
  // fails, its list alone is empty, so a reader should compare lengths before matching them by
  // index.
  LONG sized = count > 0 ? GetPaperSizes(context, nullptr, paper) : -1;
  auto sizes =
      Fill<PaperSizePair>(sized, 1, [&](PaperSizePair* out) { return GetPaperSizes(context, out, paper); });
  return "{\"count\": " + Int(count) + ", \"values\": " + Array(papers, [](WORD v) { return Int(v); }) +
         ", \"names\": " + Strings(NameList(names, kPaperNameChars)) +
         ", \"sizes\": " + Array(sizes, [](const PaperSizePair& s) { return Pair(s.width, s.length); }) + "}";
}

std::string ResolutionsJson(PrinterContext* context) {
  LONG count = GetResolutions(context, nullptr, kResolutionPairs);
  // Each resolution is two LONGs in a flat buffer, while the count is in pairs: a count of 2
  // allocates 4 LONGs, and the loop below steps through them by two.
  auto pairs =
      Fill<LONG>(count, 2, [&](LONG* out) { return GetResolutions(context, out, kResolutionPairs); });
  std::vector<std::string> pairJson;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) pairJson.push_back(Pair(pairs[i], pairs[i + 1]));
  LONG idCount = GetResolutionIds(context, nullptr);
  auto ids = Fill<LONG>(idCount, 1, [&](LONG* out) { return GetResolutionIds(context, out); });
  return "{\"count\": " + Int(count) + ", \"pairs\": " + Strings(pairJson) +
         ", \"ids\": " + Array(ids, [](LONG v) { return Int(v); }) + "}";
}

std::string ScaleJson(PrinterContext* context) {
  SHORT minimum[2] = {}, maximum[2] = {};
  // A query that answers false gives a JSON null, which a reader can tell from a range of zeros.
  if (!GetScaleRanges(context, minimum, maximum)) return "null";
  return "{\"min\": " + Pair(minimum[0], minimum[1]) + ", \"max\": " + Pair(maximum[0], maximum[1]) + "}";
}

using MarginQuery = int (*)(PrinterContext*, LONG*, LONG*, LONG*, LONG*);
// One formatter serves the three margin queries, which share a signature; the caller passes the
// one to ask.
std::string MarginsJson(PrinterContext* context, MarginQuery query) {
  LONG min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  if (!query(context, &min1, &max1, &min2, &max2)) return "null";
  return "{\"first\": " + Pair(min1, max1) + ", \"second\": " + Pair(min2, max2) + "}";
}

std::string CustomSizeJson(PrinterContext* context) {
  // Both start zeroed and the results of the calls are not looked at, so a limit that is not
  // written prints as [0, 0]. The last argument selects the minimum (0) or the maximum (1).
  PaperSizePair minimum = {}, maximum = {};
  GetCustomSizeLimits(context, &minimum, 0);
  GetCustomSizeLimits(context, &maximum, 1);
  return "{\"min\": " + Pair(minimum.width, minimum.length) +
         ", \"max\": " + Pair(maximum.width, maximum.length) +
         ", \"extentMin\": " + Int(GetCustomSizeExtent(context, nullptr, kCustomExtentMinimum)) +
         ", \"extentMax\": " + Int(GetCustomSizeExtent(context, nullptr, kCustomExtentMaximum)) + "}";
}

}  // namespace

int CapsCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  if (int code = ParseSession("caps", args, false, &session)) return code;
  if (int code = OpenSession(&session)) {
    // The session is closed even when opening it failed, whereas a failed parse returns without
    // closing.
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  // RunChanges has to run before the queries below, since they read the same context and are meant
  // to answer for the changed settings. Its own result becomes the "sets" member.
  std::string out = "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
                    ", \"sets\": " + RunChanges(&session);
  out += ", \"bins\": " + BinsJson(context);
  out += ", \"papers\": " + PapersJson(context);
  out += ", \"resolutions\": " + ResolutionsJson(context);
  out += ", \"maxCopies\": " + Int(GetMaxCopies(context));
  out += ", \"landscapeAngle\": " + Int(GetLandscapeAngle(context));
  out += ", \"duplexUnit\": " + JsonBool(IsDuplexUnitInstalled(context));
  out += ", \"scale\": " + ScaleJson(context);
  out += ", \"margins\": " + MarginsJson(context, GetMarginRanges);
  out += ", \"shiftMargins\": " + MarginsJson(context, GetShiftMarginRanges);
  out += ", \"creepMargins\": " + MarginsJson(context, GetCreepMarginRanges);
  out += ", \"customSize\": " + CustomSizeJson(context) + "}";
  // The context belongs to the session, so closing waits until the last query has been turned into
  // text.
  CloseSession(&session);
  // The report is JSON with or without --json.
  std::printf("%s\n", out.c_str());
  return 0;
}
