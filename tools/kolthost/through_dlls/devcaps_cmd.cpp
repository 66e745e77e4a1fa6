// kolthost devcaps: a printer DC made as an application makes one, through the graphics DLL
// of the driver directory, and what it reports: the GetDeviceCaps answers, the DEVINFO the
// driver filled and the surface it made.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "in_process/devmode_report.h"
#include "in_process/settings_session.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"

namespace {
std::string Int(long long value) { return std::to_string(value); }

// The result carries its own quotes because JSON has no hexadecimal numbers: 255 comes out as
// "0xFF", quotes included. The longest text, sixteen digits, needs 21 bytes with its terminator,
// so it fits in 24.
std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "\"0x%llX\"", value);
  return text;
}

struct CapsRow {
  const char* name;
  int index;
};
// FactsJson writes the rows in table order and puts each name into the JSON unescaped, so a new
// name must hold no quote or backslash.
const CapsRow kCaps[] = {
    {"DRIVERVERSION", DRIVERVERSION},
    {"TECHNOLOGY", TECHNOLOGY},
    {"HORZSIZE", HORZSIZE},
    {"VERTSIZE", VERTSIZE},
    {"HORZRES", HORZRES},
    {"VERTRES", VERTRES},
    {"BITSPIXEL", BITSPIXEL},
    {"PLANES", PLANES},
    {"NUMCOLORS", NUMCOLORS},
    {"TEXTCAPS", TEXTCAPS},
    {"RASTERCAPS", RASTERCAPS},
    {"LOGPIXELSX", LOGPIXELSX},
    {"LOGPIXELSY", LOGPIXELSY},
    {"PHYSICALWIDTH", PHYSICALWIDTH},
    {"PHYSICALHEIGHT", PHYSICALHEIGHT},
    {"PHYSICALOFFSETX", PHYSICALOFFSETX},
    {"PHYSICALOFFSETY", PHYSICALOFFSETY},
};

std::string FontJson(const LOGFONTW& font) {
  std::u16string face;
  // The face name is a fixed array that may be full without a terminator, so the walk ends at the
  // first zero or at the end of the array.
  for (WCHAR c : font.lfFaceName) {
    if (!c) break;
    face.push_back(c);
  }
  return "{\"height\": " + Int(font.lfHeight) + ", \"width\": " + Int(font.lfWidth) +
         ", \"weight\": " + Int(font.lfWeight) + ", \"charSet\": " + Int(font.lfCharSet) +
         ", \"outPrecision\": " + Int(font.lfOutPrecision) +
         ", \"clipPrecision\": " + Int(font.lfClipPrecision) +
         ", \"pitchAndFamily\": " + Int(font.lfPitchAndFamily) +
         ", \"face\": " + JsonString(winsub::Utf16ToUtf8(face)) + "}";
}

// The default palette: its entries when indexed (as 0xRRGGBB), else "bgr".
std::string PaletteJson(HPALETTE palette) {
  if (!palette) return "null";
  XLATEOBJ* xlate = winsub::ddi::CreateXlate(palette, nullptr);
  std::string out;
  // The call without a buffer asks for the number of entries, which sizes the vector for the
  // second call. A null translation object counts as zero entries and so is reported as "bgr" too.
  ULONG count = xlate ? XLATEOBJ_cGetPalette(xlate, XO_SRCPALETTE, 0, nullptr) : 0;
  if (count == 0) {
    out = "{\"kind\": \"bgr\"}";
  } else {
    std::vector<ULONG> colors(count);
    XLATEOBJ_cGetPalette(xlate, XO_SRCPALETTE, count, colors.data());
    out = "{\"kind\": \"indexed\", \"colors\": [";
    for (ULONG i = 0; i < count; ++i) out += (i ? ", " : "") + Hex(colors[i]);
    out += "]}";
  }
  if (xlate) winsub::ddi::DeleteXlate(xlate);
  return out;
}

const char* FormatName(ULONG format) {
  // The index is the BMF_ value itself: BMF_1BPP is 1 and BMF_32BPP is 6. The run-length formats
  // start at 7, past the end of the table, and come out as "other".
  static const char* const kNames[] = {"none", "1bpp", "4bpp", "8bpp", "16bpp", "24bpp", "32bpp"};
  return format < 7 ? kNames[format] : "other";
}

// Returns the members caps, devinfo and surface without enclosing braces, because DevcapsCommand
// sets them into an object of its own.
std::string FactsJson(HDC dc) {
  std::string caps = "{";
  for (size_t i = 0; i < std::size(kCaps); ++i)
    caps +=
        std::string(i ? ", " : "") + "\"" + kCaps[i].name + "\": " + Int(GetDeviceCaps(dc, kCaps[i].index));
  caps += "}";
  winsub::gdi::DcFacts facts{};
  // The caps come from GetDeviceCaps alone, so they are kept when this lookup fails. The other two
  // keys stay present as null, and a reader finds the same keys either way.
  if (!winsub::gdi::GetDcFacts(dc, &facts))
    return "\"caps\": " + caps + ", \"devinfo\": null, \"surface\": null";
  const DEVINFO& d = facts.devinfo;
  std::string devinfo =
      "{\"graphicsCaps\": " + Hex(d.flGraphicsCaps) + ", \"graphicsCaps2\": " + Hex(d.flGraphicsCaps2) +
      ", \"fonts\": " + Int(d.cFonts) + ", \"ditherFormat\": " + JsonString(FormatName(d.iDitherFormat)) +
      ", \"cxDither\": " + Int(d.cxDither) + ", \"cyDither\": " + Int(d.cyDither) +
      ", \"palette\": " + PaletteJson(d.hpalDefault) + ", \"defaultFont\": " + FontJson(d.lfDefaultFont) +
      ", \"ansiVarFont\": " + FontJson(d.lfAnsiVarFont) + ", \"ansiFixFont\": " + FontJson(d.lfAnsiFixFont) +
      "}";
  // Appended in place: a chain of temporaries trips GCC 12's false -Warray-bounds at -O2.
  std::string surface = "{\"kind\": \"";
  surface.append(facts.banding ? "banded" : "device").append("\", \"format\": ");
  surface.append(JsonString(FormatName(facts.format))).append(", \"width\": ").append(Int(facts.size.cx));
  surface.append(", \"height\": ").append(Int(facts.size.cy)).append(", \"bandRows\": ");
  // For a banded surface the height is repeated as the band's row count: a height of 256 gives
  // bandRows 256. A device surface of the same height gives null.
  surface.append(facts.banding ? Int(facts.size.cy) : std::string("null"));
  surface.append(", \"hooks\": ").append(Hex(facts.hooks)).append("}");
  return "\"caps\": " + caps + ", \"devinfo\": " + devinfo + ", \"surface\": " + surface;
}
}  // namespace

int DevcapsCommand(const std::vector<std::string>& given) {
  const char* command = "devcaps";
  std::vector<std::string> args;
  std::string devmodeFile;
  // --devmode and its value are taken out here and the other words go on to ParseSession in their
  // order. The word after --devmode is taken whatever it looks like, and a repeated option
  // replaces the earlier file.
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i] != "--devmode") {
      args.push_back(given[i]);
      continue;
    }
    if (i + 1 >= given.size()) {
      std::fprintf(stderr, "kolthost: %s: --devmode expects a file\n", command);
      return 2;
    }
    devmodeFile = given[++i];
  }
  SettingsSession session;
  if (int code = ParseSession(command, args, false, &session)) return code;
  std::vector<BYTE> devmode;
  std::string source = "none";
  if (!devmodeFile.empty()) {
    std::string error;
    std::vector<BYTE> file;
    if (!ReadDevmodeFile(devmodeFile, &file, &error)) return SessionFail(session, 2, error);
    devmode = ClaimedDevmodeBuffer(file);
    source = "file";
  }
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  // The source names the last step that shaped the buffer: "none" without file or changes, "file"
  // for a file alone, "session" once changes were applied, even over a file.
  std::string sets = "[]";
  if (!session.changes.empty()) {
    // The changes apply over the given DEVMODE as a document sheet would make one.
    sets = DevmodeAfterChanges(&session, &devmode);
    source = "session";
  }
  // The session is closed before the DC is made, but its printer name is still read below, so the
  // object has to stay in scope.
  CloseSession(&session);

  std::u16string printer = winsub::Utf8ToUtf16(session.printer);
  // An empty buffer is passed as null, which asks CreateDCW for the driver's default settings.
  HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr,
                     devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode.data()));
  if (!dc) {
    std::fprintf(stderr, "kolthost: %s: the printer DC could not be made (error %u)\n", command,
                 static_cast<unsigned>(GetLastError()));
    return 1;
  }
  // FactsJson queries the live DC, so the whole text is built before DeleteDC.
  std::string out = "{\"printer\": " + JsonString(session.printer) + ", \"devmode\": " + JsonString(source) +
                    ", \"sets\": " + sets + ", " + FactsJson(dc) + "}";
  DeleteDC(dc);
  std::printf("%s\n", out.c_str());
  return 0;
}
