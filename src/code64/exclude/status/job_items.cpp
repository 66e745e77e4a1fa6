// Job type (10), user id (26) and presets (56). The job type is the print method with the user id, passwords
// and names a job of that kind carries, exchanged with the job-credential plug-in where it keeps them.
#include <algorithm>
#include <cstring>

#include "drv/api_frame.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "settings/values/value_checks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"
#include "winsub/format.h"
#include "winsub/profile.h"

namespace {

// Byte offset and width of a text in the structure. The width counts the terminator, so a width of
// 9 holds 8 characters.
struct TextField {
  DWORD at;
  DWORD width;
};

// The text fields lie without gaps up to 477: each offset is the one before plus its width, as 12
// + 9 = 21 for the next field. The offsets are written out, so a changed width would need all
// later ones changed too.
constexpr TextField kUserId = {12, 9};
constexpr TextField kJobPassword4 = {21, 5};
constexpr TextField kStoredPassword4 = {26, 5};
constexpr TextField kOwnerName = {31, 17};
constexpr TextField kDocumentName = {48, 17};
constexpr TextField kMergeFileName = {65, 65};
constexpr TextField kOverlayFile = {130, 260};
constexpr TextField kJobPassword8 = {390, 9};
constexpr TextField kStoredPassword8 = {399, 9};
// The text fields from here on are filled by a get of version 3. A set takes the hold and save
// texts from kDocumentName and kStoredPassword8.
constexpr TextField kHoldDocumentName = {408, 17};
constexpr TextField kSaveDocumentName = {425, 17};
constexpr TextField kSaveStoredPassword = {442, 9};
constexpr TextField kPrintSaveDocumentName = {451, 17};
constexpr TextField kPrintSaveStoredPassword = {468, 9};
// The texts end at 477; 480 is the next multiple of four, which keeps this 32-bit value aligned.
constexpr DWORD kSharedPrinterDataAt = 480;
// A get zeroes from here to the end of the structure. Before it lie three 32-bit values: the
// version at 0, the job kind at 4 and the flags at 8.
constexpr DWORD kTextFieldsStart = 12;

// Flags of the structure.
constexpr DWORD kFlagUserId = 0x1;
constexpr DWORD kFlagJobPassword4 = 0x2;
constexpr DWORD kFlagStoredPassword4 = 0x4;
constexpr DWORD kFlagOwnerName = 0x8;
constexpr DWORD kFlagDocumentName = 0x10;
constexpr DWORD kFlagMergeFileName = 0x20;
constexpr DWORD kFlagOverlayFile = 0x40;
constexpr DWORD kFlagJobPassword8 = 0x80;
constexpr DWORD kFlagStoredPassword8 = 0x100;
constexpr DWORD kFlagHoldDocument = 0x200;
constexpr DWORD kFlagSaveDocument = 0x400;
constexpr DWORD kFlagSavePassword = 0x800;
constexpr DWORD kFlagPrintSaveDocument = 0x1000;
constexpr DWORD kFlagPrintSavePassword = 0x2000;
constexpr DWORD kFlagSharedData = 0x4000;
// The seven flags up to kFlagOverlayFile. Version 2 adds the two eight-character passwords, 0x80
// and 0x100, which makes 0x1FF.
constexpr DWORD kFlagsOfVersion1 = 0x7F;
constexpr DWORD kFlagsOfVersion2 = 0x1FF;
// 0x1FF without 0x2 and 0x4: from version 2 on a get leaves the four-character password fields
// empty and puts even a short password into the eight-character ones.
constexpr DWORD kGetFlagsOfVersion2 = 0x1F9;
constexpr DWORD kGetFlagsOfVersion3 = 0x1F9 | 0x7E00;

// Masks of the job-credential exchange.
constexpr DWORD kMaskOwnerName = 2;
constexpr DWORD kMaskJobPassword = 4;
constexpr DWORD kMaskUserId = 8;
constexpr DWORD kMaskDocumentName = 16;
constexpr DWORD kMaskStoredPassword = 128;

// Job kinds.
constexpr DWORD kKindNormal = 0;
constexpr DWORD kKindSecurity = 1;
constexpr DWORD kKindProof = 2;
constexpr DWORD kKindStored = 3;
constexpr DWORD kKindMerge = 5;
constexpr DWORD kKindOverlay = 7;
constexpr DWORD kKindHold = 8;
constexpr DWORD kKindSave = 9;
constexpr DWORD kKindPrintAndSave = 10;

// A terminated copy of a field, so that functions expecting a terminator can run on it even when
// the field itself is full.
struct JobText {
  CHAR text[kItemTextRoom];
  size_t length;
};

JobText Read(const BYTE* data, TextField field) {
  JobText t;
  t.length = ReadItemField(data, field.at, field.width, t.text);
  return t;
}

void SetText(PrinterContext* context, WORD setting, const JobText& t) {
  SetItemValue(context, setting, reinterpret_cast<INT_PTR>(t.text));
}

// Passes on just the context and the mask, so the setting must hold its new text before this is
// called.
void HandOn(PrinterContext* context, DWORD mask) { WriteJobCredentialsIfEnabled(context, mask); }

// A text setting's current text; its length (0 for none).
size_t SettingText(PrinterContext* context, WORD setting, CHAR* out, size_t room) {
  OptionItem* item = FindItemById(context, setting);
  out[0] = '\0';
  if (!item) return 0;
  const auto* field = reinterpret_cast<const CHAR*>(GetItemValue(context, setting));
  if (!field) return 0;
  // Two bounds apply: the room less one for the terminator, and the low 16 bits of the descriptor,
  // used as the size of the setting's own text. With a room of 262 and a size of 9 at most 9 bytes
  // are read, so a setting filled to its end needs no terminator.
  size_t length = strnlen(field, std::min<size_t>(room - 1, item->descriptor & 0xFFFF));
  std::memcpy(out, field, length);
  out[length] = '\0';
  return length;
}

// Runs the exchange for the mask first and reads the setting after it, so that the text is the
// plug-in's where it keeps the credentials. In the other order an outdated text could be judged or
// reported.
size_t StoredText(PrinterContext* context, WORD setting, DWORD mask, CHAR* out) {
  ReadJobCredentialsIfEnabled(context, mask);
  return SettingText(context, setting, out, kItemTextRoom);
}

int MaxPasswordLength(PrinterContext* context) {
  int32_t answer = CapabilityKeepingPrinter(context, kCapability_MaxPassword);
  // An answer of 0 or -1 counts as none and gives 4, the stricter limit. Two results matter to the
  // callers: 8 rules out version 1 of the structure, and 4 holds a job or stored password to four
  // digits.
  return answer == 0 || answer == -1 ? 4 : answer;
}

// Drops flags the version does not know, so that fields beyond its layout are not read: with
// version 1, 0x83 becomes 0x03 and nothing from offset 390 on is touched.
DWORD MaskedFlags(DWORD flags, DWORD version) {
  if (version == 1) return flags & kFlagsOfVersion1;
  if (version == 2) return flags & kFlagsOfVersion2;
  return flags;
}

bool InRange(size_t length, size_t low, size_t high) { return length >= low && length <= high; }

// Sets the error code and nothing else; the caller still has to return its own failure.
void Refuse11(PrinterContext* context) { setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_TEXT); }

// The user id of a job: kinds 1 and 2 (and 8 to 10) need one; characters other than letters
// and digits refuse it (with code 11 for kinds 8 to 10).
bool UserIdAcceptable(PrinterContext* context, DWORD kind, DWORD flags, const BYTE* data) {
  bool needed = kind == kKindSecurity || kind == kKindProof || kind >= kKindHold;
  if (!(flags & kFlagUserId)) {
    if (!needed) return true;
    CHAR stored[kItemTextRoom];
    // Without the flag the id already kept has to do. It is enough that it is not empty; its
    // characters are not looked at here.
    return StoredText(context, kSetting_rdmUserID, kMaskUserId, stored) > 0;
  }
  JobText id = Read(data, kUserId);
  if (kind >= kKindHold && kind <= kKindPrintAndSave) {
    // An empty id is refused without code 11, which is kept for bad characters.
    if (id.length == 0) return false;
    if (!IsAlphanumericText(id.text)) {
      Refuse11(context);
      return false;
    }
    return true;
  }
  if ((kind == kKindSecurity || kind == kKindProof) && id.length == 0) return false;
  // A flagged id is checked for its characters in merge and overlay jobs too, although those kinds
  // do not write it.
  return IsAlphanumericText(id.text) != 0;
}

// A field without a terminator reads as its whole width, one more character than its setting
// keeps: the text would be cut silently, so a set carrying one is refused.
bool TextsFitTheirSettings(DWORD kind, DWORD flags, const BYTE* data) {
  // An unflagged field passes unread. A full field reads as its width: nine characters in kUserId
  // give 9 < 9 and fail, eight pass. A double-byte character split by the field's end would read
  // one byte shorter, but AnyTextUnfit has refused such a field before this runs.
  auto fits = [&](DWORD flag, TextField field) {
    return !(flags & flag) || Read(data, field).length < field.width;
  };
  // Merge and overlay jobs do not write the user id, so its length does not matter to them.
  bool userId = kind == kKindMerge || kind == kKindOverlay || fits(kFlagUserId, kUserId);
  // The passwords are not listed because KindChecks bounds their lengths: a five-byte field
  // without a terminator reads as 5 characters, not the 4 required there.
  switch (kind) {
    case kKindStored:
      return userId && fits(kFlagOwnerName, kOwnerName) && fits(kFlagDocumentName, kDocumentName);
    case kKindMerge:
      return fits(kFlagMergeFileName, kMergeFileName);
    case kKindHold:
      return userId && fits(kFlagHoldDocument, kDocumentName);
    case kKindSave:
      return userId && fits(kFlagSaveDocument, kDocumentName);
    case kKindPrintAndSave:
      return userId && fits(kFlagPrintSaveDocument, kDocumentName);
    default:
      return userId;
  }
}

// A text field the set would write that would not come back as given.
bool AnyTextUnfit(DWORD flags, const BYTE* data) {
  struct Flagged {
    DWORD flag;
    TextField field;
  };
  // The hold and save flags name the shared fields kDocumentName and kStoredPassword8, since that
  // is where WriteKindTexts reads those texts.
  static const Flagged kTexts[] = {
      {kFlagUserId, kUserId},
      {kFlagJobPassword4, kJobPassword4},
      {kFlagStoredPassword4, kStoredPassword4},
      {kFlagOwnerName, kOwnerName},
      {kFlagDocumentName, kDocumentName},
      {kFlagMergeFileName, kMergeFileName},
      {kFlagOverlayFile, kOverlayFile},
      {kFlagJobPassword8, kJobPassword8},
      {kFlagStoredPassword8, kStoredPassword8},
      {kFlagHoldDocument, kDocumentName},
      {kFlagSaveDocument, kDocumentName},
      {kFlagSavePassword, kStoredPassword8},
      {kFlagPrintSaveDocument, kDocumentName},
      {kFlagPrintSavePassword, kStoredPassword8},
  };
  // The job kind plays no part: a flagged owner name with a line break refuses a security job too,
  // although that kind would not write the name.
  for (const Flagged& t : kTexts)
    if ((flags & t.flag) && IsItemFieldUnfit(data, t.field.at, t.field.width)) return true;
  return false;
}

// The credentials a set would write are judged by the rule every other path applies: one that
// breaks it is refused whole with the field named, rather than stored to stop the job later.
bool CredentialsAcceptable(PrinterContext* context, DWORD kind, DWORD flags, const BYTE* data) {
  struct Written {
    DWORD flag;
    TextField field;
    WORD setting;
    // Tells whether WriteKindTexts would write this field for the kind. The two must stay in step:
    // a credential written there without a row here would skip this check.
    bool applies;
  };
  const Written written[] = {
      {kFlagUserId, kUserId, kSetting_rdmUserID, kind != kKindMerge && kind != kKindOverlay},
      {kFlagJobPassword4, kJobPassword4, kSetting_rdmJOBPassword, kind == kKindSecurity},
      {kFlagJobPassword8, kJobPassword8, kSetting_rdmJOBPassword, kind == kKindSecurity},
      {kFlagStoredPassword4, kStoredPassword4, kSetting_rdmStoredPassword, kind == kKindStored},
      {kFlagStoredPassword8, kStoredPassword8, kSetting_rdmStoredPassword, kind == kKindStored},
      {kFlagHoldDocument, kDocumentName, kSetting_rdmPausePrintFileName, kind == kKindHold},
      {kFlagSavePassword, kStoredPassword8, kSetting_rdmStoredPassword, kind == kKindSave},
      {kFlagPrintSavePassword, kStoredPassword8, kSetting_rdmStoredPassword, kind == kKindPrintAndSave},
  };
  for (const Written& w : written) {
    if (!w.applies || !(flags & w.flag)) continue;
    // The check gets the field in place together with its width, because the field need not have a
    // terminator.
    CredentialFault fault = CheckCredentialField(
        context, w.setting, reinterpret_cast<const char*>(data + w.field.at), w.field.width);
    if (fault == kCredentialValid) continue;
    TraceCredentialRefusal("api", context, w.setting, fault);
    // A character the field does not take is a bad text; a text too long for it is out of range.
    if (fault == kCredentialBadCharacter) Refuse11(context);
    return false;
  }
  return true;
}

// Takes 4 to 8 digits, or exactly 4 where the printer's limit is 4: 12345 passes with a limit of 8
// and fails with 4. Whether the empty text passes is the caller's choice: a job password must not
// be empty, a stored one may be.
bool EightDigitPasswordAcceptable(const JobText& password, int maxLength, bool emptyAllowed) {
  if (password.length == 0) return emptyAllowed;
  return InRange(password.length, 4, 8) && IsItemTextDigits(password.text) &&
         (maxLength != 4 || password.length <= 4);
}

// Judges the fields that matter to one kind, after the credential and length checks. An unflagged
// job password or overlay path is replaced by the stored one, which must then be usable; other
// unflagged fields are passed over.
bool KindChecks(PrinterContext* context, DWORD kind, DWORD flags, const BYTE* data, int maxLength) {
  switch (kind) {
    case kKindSecurity: {
      if (flags & kFlagJobPassword4) {
        JobText p = Read(data, kJobPassword4);
        return p.length == 4 && IsItemTextDigits(p.text);
      }
      if (flags & kFlagJobPassword8)
        return EightDigitPasswordAcceptable(Read(data, kJobPassword8), maxLength, false);
      CHAR stored[kItemTextRoom];
      // No password came with the structure, so the stored one must have at least the four
      // characters asked of a new one.
      return StoredText(context, kSetting_rdmJOBPassword, kMaskJobPassword, stored) >= 4;
    }
    case kKindStored: {
      if (flags & kFlagStoredPassword4) {
        JobText p = Read(data, kStoredPassword4);
        // The empty text is allowed, and WriteKindTexts then writes it over the stored password.
        // Otherwise exactly four digits are needed.
        if (p.length != 0 && !(p.length == 4 && IsItemTextDigits(p.text))) return false;
      } else if ((flags & kFlagStoredPassword8) &&
                 !EightDigitPasswordAcceptable(Read(data, kStoredPassword8), maxLength, true)) {
        return false;
      }
      // A quote in a stored job's names refuses the set without code 11, unlike the hold and save
      // kinds below.
      if ((flags & kFlagOwnerName) && containsCharDbcs(Read(data, kOwnerName).text, '"')) return false;
      if ((flags & kFlagDocumentName) && containsCharDbcs(Read(data, kDocumentName).text, '"')) return false;
      return true;
    }
    case kKindMerge:
      return !(flags & kFlagMergeFileName) || isValidFileName(Read(data, kMergeFileName).text);
    case kKindOverlay: {
      // An overlay job is refused while this setting is other than 0, before its path is looked
      // at.
      if (GetItemValue(context, kSetting_rdmFuncSelectWaterMark) != 0) return false;
      if (flags & kFlagOverlayFile) {
        JobText file = Read(data, kOverlayFile);
        return file.length > 0 && isValidOverlayPath(file.text);
      }
      CHAR stored[kItemTextRoom];
      // The path stays as it is when none is sent, so there must be one already.
      return SettingText(context, kSetting_wdmOvlPath, stored, kItemTextRoom) > 0;
    }
    case kKindHold:
      if ((flags & kFlagHoldDocument) && containsCharDbcs(Read(data, kDocumentName).text, '"')) {
        Refuse11(context);
        return false;
      }
      return true;
    case kKindSave:
    case kKindPrintAndSave: {
      // The two save kinds differ in their flags alone: their texts come from the same fields and
      // go to the same settings.
      DWORD documentFlag = kind == kKindSave ? kFlagSaveDocument : kFlagPrintSaveDocument;
      DWORD passwordFlag = kind == kKindSave ? kFlagSavePassword : kFlagPrintSavePassword;
      if ((flags & documentFlag) && containsCharDbcs(Read(data, kDocumentName).text, '"')) {
        Refuse11(context);
        return false;
      }
      if (flags & passwordFlag) {
        JobText p = Read(data, kStoredPassword8);
        // The length is judged first, without code 11, and the digits after it, with the code: 123
        // fails here, 12a4 below. The empty text passes both tests.
        if (p.length != 0 && !InRange(p.length, 4, 8)) return false;
        if (!IsItemTextDigits(p.text)) {
          Refuse11(context);
          return false;
        }
      }
      if ((flags & kFlagSharedData) && IsSettingSelectable(context, kSetting_rdmSharedPrnData, 0, 3) &&
          !IsValueAccepted(context, kSetting_rdmSharedPrnData, ItemU32(data, kSharedPrinterDataAt)))
        return false;
      return true;
    }
    case kKindNormal:
    case kKindProof:
      return true;
    default:
      return false;
  }
}

void WriteUserId(PrinterContext* context, DWORD flags, const BYTE* data) {
  if (!(flags & kFlagUserId)) return;
  SetText(context, kSetting_rdmUserID, Read(data, kUserId));
  HandOn(context, kMaskUserId);
}

// Runs after the checks of SetJobTypeItem have passed and does not judge the texts again. The
// overlay argument is the path filled in by probeWritableFile, and it is used for the overlay kind
// alone.
void WriteKindTexts(PrinterContext* context, DWORD kind, DWORD flags, const BYTE* data, const CHAR* overlay) {
  if (kind != kKindMerge && kind != kKindOverlay) WriteUserId(context, flags, data);
  auto text = [&](DWORD flag, TextField field, WORD setting, DWORD mask) {
    if (!(flags & flag)) return;
    SetText(context, setting, Read(data, field));
    // A mask of 0 keeps the text out of the exchange, as for the merge file name and the hold and
    // save texts.
    if (mask) HandOn(context, mask);
  };
  switch (kind) {
    case kKindSecurity:
      text(kFlagJobPassword4, kJobPassword4, kSetting_rdmJOBPassword, kMaskJobPassword);
      text(kFlagJobPassword8, kJobPassword8, kSetting_rdmJOBPassword, kMaskJobPassword);
      return;
    case kKindStored:
      text(kFlagStoredPassword4, kStoredPassword4, kSetting_rdmStoredPassword, kMaskStoredPassword);
      text(kFlagOwnerName, kOwnerName, kSetting_rdmOwnerName, kMaskOwnerName);
      text(kFlagDocumentName, kDocumentName, kSetting_rdmDocumentName, kMaskDocumentName);
      text(kFlagStoredPassword8, kStoredPassword8, kSetting_rdmStoredPassword, kMaskStoredPassword);
      return;
    case kKindMerge:
      text(kFlagMergeFileName, kMergeFileName, kSetting_rdmMergeFileName, 0);
      return;
    case kKindOverlay:
      // What is stored is the probed path, not the field's own text. SetItemValue hands back the
      // item through its last argument, and WriteItemToStore needs that item to save the value.
      if (flags & kFlagOverlayFile) {
        OptionItem* item = nullptr;
        SetItemValue(context, kSetting_wdmOvlPath, reinterpret_cast<INT_PTR>(overlay), &item);
        WriteItemToStore(context->printerHandle, context, item, UserIniPath(context));
      }
      return;
    case kKindHold:
      text(kFlagHoldDocument, kDocumentName, kSetting_rdmDocumentName, 0);
      // The hold name the job prints is the one the held print's own edit keeps.
      text(kFlagHoldDocument, kDocumentName, kSetting_rdmPausePrintFileName, 0);
      return;
    case kKindSave:
    case kKindPrintAndSave: {
      bool save = kind == kKindSave;
      text(save ? kFlagSaveDocument : kFlagPrintSaveDocument, kDocumentName, kSetting_rdmDocumentName, 0);
      text(save ? kFlagSavePassword : kFlagPrintSavePassword, kStoredPassword8, kSetting_rdmStoredPassword,
           0);
      // This number is set and also saved to the store, like the overlay path, while the texts of
      // these kinds are just set here.
      if (flags & kFlagSharedData) {
        OptionItem* item = nullptr;
        SetItemValue(context, kSetting_rdmSharedPrnData, ItemU32(data, kSharedPrinterDataAt), &item);
        WriteItemToStore(context->printerHandle, context, item, UserIniPath(context));
      }
      return;
    }
    default:
      return;
  }
}

bool StoredKindTriesFreeSize(PrinterContext* context) {
  auto out = static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize));
  auto in = static_cast<LONG>(GetItemValue(context, kSetting_dmPaperSize));
  // With the output size set to same as paper, the input size decides; otherwise the output code
  // itself is tested.
  return (out == static_cast<LONG>(kValue_rdmOutPaperSize_SameAsPaper) && IsUserPaperCode(in, context)) ||
         IsUserPaperCode(out, context);
}

// Copies a setting's text into a field of the structure when its length lies in range.
void Report(PrinterContext* context, BYTE* out, TextField field, WORD setting, DWORD mask, size_t high) {
  CHAR text[kItemTextRoom];
  size_t length =
      mask ? StoredText(context, setting, mask, text) : SettingText(context, setting, text, kItemTextRoom);
  // A length of 0 or above high writes nothing, and the field keeps the zeros the get has put
  // there. The callers pass the field's width less one, such as 16 for a 17-byte name, so what is
  // written fits with its terminator.
  if (InRange(length, 1, high)) WriteItemField(out, field.at, field.width, text, length);
}

}  // namespace

// The checks come first and the writes below start after the last of them, so a refused structure
// does not end up half written. Any new check belongs above the first SetItemValue.
int SetJobTypeItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  int maxLength = MaxPasswordLength(context);
  // Version 1 has no eight-character password fields, so it is not usable with a printer that
  // takes eight.
  if (maxLength == 8 && version == 1) return -1;
  DWORD kind = ItemU32(data, 4);
  if (!IsValueAccepted(context, kSetting_rdmPrnMethod, kind)) return -1;
  // The alert is asked about only for a stored job on user-defined paper; a result other than 0
  // refuses the set.
  if (kind == kKindStored && StoredKindTriesFreeSize(context) &&
      trySetUnlessAlert(context, kSetting_rdmPrnMethod, kMessage_StoredFreeSize, kKindStored, 1))
    return -1;
  // From here on the masked flags must be used, not the raw ones at offset 8, or fields outside
  // the caller's version would be read.
  DWORD flags = MaskedFlags(ItemU32(data, 8), version);
  // The credentials are judged first, so that a refusal names the field.
  if (!CredentialsAcceptable(context, kind, flags, data)) return -1;
  if (AnyTextUnfit(flags, data)) {
    Refuse11(context);
    return -1;
  }
  // The length check needs just the structure, while the other two may go through the credential
  // exchange for a stored text. The first failure ends the chain.
  if (!TextsFitTheirSettings(kind, flags, data) || !UserIdAcceptable(context, kind, flags, data) ||
      !KindChecks(context, kind, flags, data, maxLength))
    return -1;
  // Stays empty unless an overlay path was sent. Without the flag WriteKindTexts leaves the stored
  // path alone, so the empty text is not written.
  CHAR overlay[kItemTextRoom] = {};
  if (kind == kKindOverlay && (flags & kFlagOverlayFile) &&
      !probeWritableFile(Read(data, kOverlayFile).text, overlay))
    return -1;
  OptionItem* method = nullptr;
  SetItemValue(context, kSetting_rdmPrnMethod, kind, &method);
  WriteItemToStore(context->printerHandle, context, method, UserIniPath(context));
  WriteKindTexts(context, kind, flags, data, overlay);
  return 1;
}

int VerifyJobTypeItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // Compares the job kind alone; flags and texts of the structure are not checked against the
  // settings.
  return static_cast<DWORD>(GetItemValue(context, kSetting_rdmPrnMethod)) == ItemU32(data, 4) ? 1 : -1;
}

int GetJobTypeItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  const StructVersionRow* row = UsableVersionRow(id, version);
  DWORD effective = EffectiveVersion(id, version);
  // The same rule as in the set: a version 1 structure could not carry an eight-character
  // password.
  if (!row || (effective == 1 && MaxPasswordLength(context) == 8)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  // The size query comes after the version check, so an unusable version gives an error and no
  // size.
  if (!out) return static_cast<int>(row->size);
  const WCHAR* userIni = UserIniPath(context);
  // The job kind and the shared data number are read again from the user's INI before they are
  // reported.
  ReadItemFromIni(context, FindItemById(context, kSetting_rdmPrnMethod), userIni, nullptr, nullptr);
  ReadItemFromIni(context, FindItemById(context, kSetting_rdmSharedPrnData), userIni, nullptr, nullptr);
  // The flags tell which fields the version can carry, not which ones hold a text: a setting that
  // is empty still has its flag reported.
  DWORD flags = effective == 1   ? kFlagsOfVersion1
                : effective == 2 ? kGetFlagsOfVersion2
                                 : kGetFlagsOfVersion3;
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, kSetting_rdmPrnMethod)));
  PutItemU32(out, 8, flags);
  // Must run before the texts are written, since a missing or overlong text leaves its field alone
  // and the caller's old bytes would then pass for a text.
  std::memset(out + kTextFieldsStart, 0, row->size - kTextFieldsStart);
  Report(context, out, kUserId, kSetting_rdmUserID, kMaskUserId, 8);
  CHAR text[kItemTextRoom];
  size_t length = StoredText(context, kSetting_rdmJOBPassword, kMaskJobPassword, text);
  // At most one of the two fields is filled. Version 1 has flag 0x2, so a password of 1 to 4
  // characters goes to offset 21; later versions lack that flag, and the same password goes to
  // 390. Six characters in version 1 fill neither field.
  if ((flags & kFlagJobPassword4) && InRange(length, 1, 4))
    WriteItemField(out, kJobPassword4.at, kJobPassword4.width, text, length);
  else if ((flags & kFlagJobPassword8) && InRange(length, 1, 8))
    WriteItemField(out, kJobPassword8.at, kJobPassword8.width, text, length);
  // The same choice for the stored password: offset 26 in version 1, 399 in later ones.
  length = StoredText(context, kSetting_rdmStoredPassword, kMaskStoredPassword, text);
  if ((flags & kFlagStoredPassword4) && InRange(length, 1, 4))
    WriteItemField(out, kStoredPassword4.at, kStoredPassword4.width, text, length);
  else if ((flags & kFlagStoredPassword8) && InRange(length, 1, 8))
    WriteItemField(out, kStoredPassword8.at, kStoredPassword8.width, text, length);
  Report(context, out, kOwnerName, kSetting_rdmOwnerName, kMaskOwnerName, 16);
  Report(context, out, kDocumentName, kSetting_rdmDocumentName, kMaskDocumentName, 16);
  Report(context, out, kMergeFileName, kSetting_rdmMergeFileName, 0, 64);
  Report(context, out, kOverlayFile, kSetting_wdmOvlPath, 0, 259);
  if (effective >= 3) {
    // The three names get the same text whatever the job kind is, and so do the two passwords
    // below. A mask of 0 is enough because the calls above have already run the exchange for both
    // settings, so these loops must stay after them.
    for (TextField field : {kHoldDocumentName, kSaveDocumentName, kPrintSaveDocumentName})
      Report(context, out, field, kSetting_rdmDocumentName, 0, 16);
    for (TextField field : {kSaveStoredPassword, kPrintSaveStoredPassword})
      Report(context, out, field, kSetting_rdmStoredPassword, 0, 8);
    PutItemU32(out, kSharedPrinterDataAt,
               static_cast<DWORD>(GetItemValue(context, kSetting_rdmSharedPrnData)));
  }
  return static_cast<int>(row->size);
}

// ---- User id ---------------------------------------------------------------------------------

int SetUserIdItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // A field without a terminator would be cut silently, so it is refused instead; every refusal
  // names the field, as the job-type item's does.
  CredentialFault fault = CheckCredentialField(
      context, kSetting_rdmUserID, reinterpret_cast<const char*>(data + kUserId.at), kUserId.width);
  // Returns before anything is written, so the stored id stays in place.
  if (fault != kCredentialValid) {
    TraceCredentialRefusal("api", context, kSetting_rdmUserID, fault);
    return -1;
  }
  JobText id = Read(data, kUserId);
  if (!IsAlphanumericText(id.text)) return -1;
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  // An empty id is refused while the current job kind is 1 or 2, which cannot do without one. The
  // structure's flags are not consulted: the field counts even when kFlagUserId is not set.
  if (id.length == 0 && (method == kKindSecurity || method == kKindProof)) return -1;
  SetText(context, kSetting_rdmUserID, id);
  HandOn(context, kMaskUserId);
  return 1;
}

// Writes the flags at 8 and the text at 12 and leaves the rest of the 392 bytes as the caller
// passed them.
int GetUserIdItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  constexpr int kUserIdItemBytes = 392;
  if (!out) return kUserIdItemBytes;
  PutItemU32(out, 8, 0);
  // With no text given this just zeroes the field. An id that is missing or longer than 8
  // characters therefore comes back as an empty field with flags 0.
  WriteItemField(out, kUserId.at, kUserId.width, nullptr, 0);
  CHAR text[kItemTextRoom];
  size_t length = StoredText(context, kSetting_rdmUserID, kMaskUserId, text);
  if (InRange(length, 1, 8)) {
    WriteItemField(out, kUserId.at, kUserId.width, text, length);
    PutItemU32(out, 8, kFlagUserId);
  }
  return kUserIdItemBytes;
}

// ---- Presets ---------------------------------------------------------------------------------

namespace {

constexpr int kPresetItemBytes = 824;
// Presets count from 1 in the structure and from 0 in the setting and the INI keys: number 3 is
// index 2, with its name under PresetList2Name.
constexpr DWORD kPresetNumberAt = 816;
// From this API level on, number 0 asks a get for the current preset; below it, 0 is refused.
constexpr int kPresetZeroMeansCurrentLevel = 14;
// The longest key needs far less: 10 characters for PresetList, at most 11 for the number, 7 for
// Comment and the terminator make 29.
constexpr int kKeyChars = 64;

// The preset list's text of key "PresetList<index><suffix>" in ANSI within the field.
void ReadPresetText(PrinterContext* context, int index, const WCHAR* suffix, BYTE* out, DWORD at,
                    DWORD width) {
  WCHAR key[kKeyChars];
  wsprintfW(key, u"PresetList%d%s", index, suffix);
  // Sized for the comment, so a caller must not pass a width above kPresetCommentWidth + 1.
  WCHAR value[kPresetCommentWidth + 1] = {};
  GetPrivateProfileStringW(GetUserIniSection(context), key, u"", value, width, UserIniPath(context));
  auto* field = reinterpret_cast<CHAR*>(out + at);
  WideToAnsi(field, value, static_cast<int>(width));
  // In a double-byte code page a text can need more bytes than it has wide characters and so fill
  // the field; the last byte is therefore forced to zero.
  field[width - 1] = '\0';
}

}  // namespace

int SetPresetItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = ItemU32(data, 0);
  if (version <= 1 || !UsableVersionRow(id, EffectiveVersion(id, version))) return -1;
  auto number = static_cast<int32_t>(ItemU32(data, kPresetNumberAt));
  // The number is read as signed, so 0xFFFFFFFF becomes -1 and is refused along with 0. The
  // highest number allowed equals the preset count.
  if (number <= 0 || number > GetPresetCount(context)) return -1;
  // The index is set, then the preset applied, then the work items saved; saving before the preset
  // is applied would miss what it changes.
  SetItemValue(context, kSetting_rdmPresetNo, number - 1);
  ApplyPresetByIndex(context, number - 1);
  SaveWorkItems(context);
  return 1;
}

int VerifyPresetItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  auto number = static_cast<int32_t>(ItemU32(data, kPresetNumberAt));
  // The stored index is one below the structure's number: index 2 matches number 3.
  return GetItemValue(context, kSetting_rdmPresetNo) == number - 1 ? 1 : -1;
}

int GetPresetItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  DWORD handle = HandleOfContext(context);
  // Comes before the size query, so a printer without presets gives no size either.
  if (!IsCapabilityAvailable(context, kCapability_Presets)) return -1;
  if (!out) return kPresetItemBytes;
  if (!UsableVersionRow(id, version)) {
    setApiLastError(handle, KOLTDRV_ERROR_VERSION);
    return -1;
  }
  PutItemU32(out, 0, version);
  // The out structure is input as well: the caller must fill in the number at offset 816 before
  // the call.
  auto number = static_cast<int32_t>(ItemU32(out, kPresetNumberAt));
  if ((number == 0 && currentApiLevel() < kPresetZeroMeansCurrentLevel) || number < 0 ||
      number > GetPresetCount(context)) {
    setApiLastError(handle, KOLTDRV_ERROR_NOT_SETTABLE);
    return -1;
  }
  // The current preset; "no preset" is stored as 255, which the signed setting reads as -1.
  INT_PTR current = GetItemValue(context, kSetting_rdmPresetNo);
  // With no current preset there is nothing to look up: the call succeeds, and the name and
  // comment fields keep the bytes the caller passed.
  if (number == 0 && (current < 0 || current == kNoPreset)) return kPresetItemBytes;
  int index = number != 0 ? number - 1 : static_cast<int>(current);
  ReadPresetText(context, index, u"Name", out, kPresetNameAt, kPresetNameWidth);
  ReadPresetText(context, index, u"Comment", out, kPresetCommentAt, kPresetCommentWidth);
  auto* comment = reinterpret_cast<CHAR*>(out + kPresetCommentAt);
  // A backslash followed by n in the stored comment stands for a line break. Two characters are
  // replaced by two, so the text keeps its length and nothing moves; the bound on i + 1 keeps the
  // second character inside the field.
  for (DWORD i = 0; i + 1 < kPresetCommentWidth && comment[i]; ++i) {
    if (comment[i] == '\\' && comment[i + 1] == 'n') {
      comment[i] = '\r';
      comment[i + 1] = '\n';
    }
  }
  return kPresetItemBytes;
}
