// The font of the character and outline routes: which of the two draws it, and the private
// (EUDC) fonts, which are renamed per realisation and described again at every call.
#include <cstdio>
#include <cstring>
#include <string>

#include "pdev/font_description.h"
#include "pdev/pdev.h"
#include "text/text_output.h"

namespace {

// The full-width letters DFG in code page 932.
constexpr BYTE kFullWidthDfg[] = {0x82, 0x63, 0x82, 0x65, 0x82, 0x66};

// Compares exact UTF-16 units, case included. A null name is fine as long as units is 0, because
// the loop then never reads it.
bool Contains(const WCHAR* name, uint32_t units, const char16_t* part) {
  const size_t n = std::char_traits<char16_t>::length(part);
  for (size_t at = 0; at + n <= units; ++at)
    if (std::memcmp(name + at, part, n * sizeof(char16_t)) == 0) return true;
  return false;
}

bool AllDigits(const WCHAR* name, uint32_t units) {
  // An empty name would otherwise pass the loop and count as all digits.
  if (!units) return false;
  for (uint32_t i = 0; i < units; ++i)
    if (name[i] < u'0' || name[i] > u'9') return false;
  return true;
}

bool TemporaryName(const WCHAR* name, uint32_t units) {
  return Contains(name, units, u".tmp") || Contains(name, units, u".TMP");
}

// Expects the terminated field from EncodeFontName, before AppendUniq adds a suffix that would
// break the exact match.
bool IsEudc(const char* field) { return std::strcmp(field, "EUDC") == 0; }

// The tests both names share, in their order.
void TestSharedRules(const Pdev* pdev, const char* field, const WCHAR* name, uint32_t units, uint8_t* kind) {
  // With the switch off, an EUDC name takes back an outline choice made earlier, for example by
  // the embedding bits; the tests after this one can still restore it.
  if (IsEudc(field)) {
    if (pdev->eudcSwitch)
      *kind = kOutlineKind;
    else if (*kind == kOutlineKind)
      *kind = kCharacterKind;
  }
  if (*kind != kOutlineKind && std::memcmp(field, kFullWidthDfg, sizeof kFullWidthDfg) == 0)
    *kind = kOutlineKind;
  // Looks at the UTF-16 name rather than the encoded field, so the result does not depend on the
  // code page.
  if (pdev->eudcSwitch && Contains(name, units, u"\u5916\u5b57")) *kind = kOutlineKind;
}

bool Vista(const Pdev* pdev) { return pdev->osVersion.dwMajorVersion >= 6; }

bool PrivateCharacters(STROBJ* pstro) {
  // A string without character codes cannot be tested and counts as having no private-use
  // characters.
  if (!pstro->pwszOrg) return false;
  for (ULONG i = 0; i < pstro->cGlyphs; ++i)
    if (pstro->pwszOrg[i] >= 0xE000 && pstro->pwszOrg[i] <= 0xF8FF) return true;
  return false;
}

// "_" and the realisation's number in lower-case hexadecimal, cut where the field ends.
void AppendUniq(char* field, ULONG uniq) {
  char suffix[16];
  const int n = std::snprintf(suffix, sizeof suffix, "_%lx", static_cast<unsigned long>(uniq));
  // A realisation number of 0x1A turns EUDC into EUDC_1a. A field with no zero byte gives the full
  // length here and is left unchanged.
  size_t at = strnlen(field, kFontNameBytes);
  for (int i = 0; i < n && at < kFontNameBytes; ++i) field[at++] = suffix[i];
}
}  // namespace

// Settles the kind through a chain of tests in which later ones override earlier ones. Only the
// EUDC rule in TestSharedRules can lower it from outline to character, so moving a test across
// those two calls changes the result.
BOOL DescribeTextFont(Pdev* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ*, const IFIMETRICS* pifi,
                      const FontTransform& transform, const TextMetrics& metrics, FontDescription* font) {
  DescribeCommonFields(pstro, pfo, pifi, transform, metrics, font);
  // An fsType of 0x8 alone selects outlines before major version 6 and characters from 6 on; 0x4
  // selects outlines on both.
  const uint16_t embed = Vista(pdev) ? 0x4 : 0xC;
  uint8_t kind = (pifi->fsType & embed) ? kOutlineKind : kCharacterKind;
  if (MirroredTransform(transform)) kind = kOutlineKind;

  uint32_t familyUnits = 0;
  const WCHAR* family = IfiName(pifi, pifi->dpwszFamilyName, &familyUnits);
  EncodeFontName(font->familyName, family, familyUnits);
  TestSharedRules(pdev, font->familyName, family, familyUnits, &kind);
  if (Vista(pdev)) {
    if (kind != kOutlineKind && (TemporaryName(family, familyUnits) ||
                                 Contains(family, familyUnits, u"___") || AllDigits(family, familyUnits)))
      kind = kOutlineKind;
  } else if (TemporaryName(family, familyUnits)) {
    kind = kOutlineKind;
  }

  uint32_t faceUnits = 0;
  const WCHAR* face = IfiName(pifi, pifi->dpwszFaceName, &faceUnits);
  EncodeFontName(font->faceName, face, faceUnits);
  TestSharedRules(pdev, font->faceName, face, faceUnits, &kind);
  const bool applicationJob = pdev->printMethod == 5 || pdev->apiUse || pdev->jobDevmodeBlock;
  if (applicationJob && kind != kOutlineKind && TemporaryName(face, faceUnits)) kind = kOutlineKind;

  // Placed after both name tests, so that the EUDC rule cannot undo it.
  if (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) kind = kOutlineKind;

  bool privateFont = false;
  if (pdev->eudcSwitch) {
    if (PrivateCharacters(pstro)) {
      kind = kOutlineKind;
      privateFont = true;
    }
    // Has to read the names before the suffixes are appended below.
    if (IsEudc(font->familyName) || IsEudc(font->faceName)) privateFont = true;
  }
  font->kind = kind;
  // The flag makes SelectFontRecord skip its comparison with the last font and leave none
  // selected, so the renamed font is sent at this call and the next one also sends its own record.
  const bool forget = privateFont && kind == kOutlineKind;
  if (forget) {
    AppendUniq(font->familyName, pfo->iUniq);
    AppendUniq(font->faceName, pfo->iUniq);
  }
  return SelectFontRecord(pdev, pfo, font, forget);
}
