// DEVMODE versions, the printer's default DEVMODE and the default section, and copies of a
// DEVMODE between the public sizes of the versions.
//
// A DEVMODE that comes from outside is read only within the bytes it claims: max(72,
// dmSize + dmDriverExtra), the sum taken in 32 bits. Its buffer must hold at least that many.
// A destination DEVMODE is the driver's own: its dmSize and dmDriverExtra describe its buffer.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Version comparison answers.
enum : int {
  kVersionNone = -1,     // no DEVMODE
  kVersionNotOlder = 0,  // same or newer minor of the same major, or a newer major
  kVersionOlder = 1,     // an older minor of the same major: the model's rules upgrade it
  kVersionForeign = 2,   // another layout
};

// Public sizes of the DEVMODE versions and the dmSpecVersion each stands for.
constexpr WORD kDevmodeSize188 = 188;
constexpr WORD kDevmodeSize212 = 212;
constexpr WORD kDevmodeSize220 = 220;
constexpr WORD kSpecVersion188 = 0x320;
constexpr WORD kSpecVersion212 = 0x400;
constexpr WORD kSpecVersion220 = 0x401;

// Versions are read as major v / 100 and minor v % 100: 2, 1 or 0.
int CompareVersions(DWORD first, DWORD second);
// -1 for no DEVMODE; else its private version (at dmSize + 137) against the model's:
// CompareVersions, except that a version newer than the model's is another layout (2), as is
// a DEVMODE whose private part is too short to hold a version.
int CompareDevmodeVersion(const BYTE* devmode);
// The dmSpecVersion of the DEVMODE's public size (the DEVMODE's own for another size); 0 for
// no DEVMODE.
WORD SpecVersionForSize(const BYTE* devmode);

// The caller has put the DEVMODE into the context's current image. 0 unless the DEVMODE is an
// older minor version; else the conversion steps up to the model's version, the model's
// version stamped into the current image, and the steps' answer.
int UpgradePrivateDevmode(const BYTE* devmode, PrinterContext* context);
// Sets wdmConvertVersion to each version after stored up to target and runs the model's
// conversion rows each time, stopping once the rows have moved it to target or beyond.
// 1 when the model has conversion rows, else 0 (nothing is run).
int RunConvertSteps(DWORD stored, DWORD target, PrinterContext* context);

// Copies the public part (the smaller size, the destination keeping its dmDriverVersion, dmSize
// and dmDriverExtra and taking the dmSpecVersion of its size) and the private part (the
// smaller size; block offsets that came along are rewritten). The bytes copied, or -1
// for a missing DEVMODE, a dmSpecVersion of 0, or a source neither 220 bytes nor of version 0x320.
int CopyDevmodeAcrossVersions(const BYTE* source, BYTE* destination);
// Into the driver's sizes: a 0x320 source as CopyDevmodeAcrossVersions; any other copies its
// public part, then its private part only when it is 1016 bytes of the destination's driver
// version (else -1, the public part staying copied). The bytes copied, or -1.
int CopyDevmodeToSize(const BYTE* source, BYTE* destination);

// 1 when the printer's default DEVMODE (220 public and 1016 private bytes) was copied into the
// context's current image; its block offsets are rewritten, not taken.
int TakePrinterDefaultDevmode(PrinterContext* context);
// 1 when the printer's stored default DEVMODE was copied into the context's current image and
// is of this model and size.
int LoadPrinterDefaultDevmode(PrinterContext* context);

// Rebuilds the default settings image (the default section, else "LockDefaultData", else the
// default image held, else a new one), revalidates it and stores it to printer data and the
// default section. The current image and the printer name are as before. 1, or 0 with nothing
// changed when a buffer or the new image cannot be allocated.
int ResetToDefaults(PrinterContext* context);
// SetValidatedValue for every setting of the inclusive range with the value its item holds;
// ids without an item are skipped.
void RevalidateRange(PrinterContext* context, DWORD first, DWORD last);
// 1 when the printer's default section of the per-user INI is present (its rdmMachineID key is
// not empty) and was read into the items; 0 for none, for a printer name too long to name the
// section, or when a buffer cannot be allocated.
int LoadDefaultSection(PrinterContext* context);
// Writes the items into the default section; 1 when written, 0 when a buffer cannot be
// allocated, the section cannot be named or a write failed.
int SaveDefaultSection(PrinterContext* context);
