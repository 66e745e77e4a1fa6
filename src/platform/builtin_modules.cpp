// The built-in modules the loader offers in place of Windows system DLLs, with the exports
// each answers to GetProcAddress. The exports live in the folders that implement them, from
// the kernel's user profile up to the window calls and the shell, so the list sits above
// them all.
#include "kernel/identity.h"
#include "kernel/modules_internal.h"
#include "user/companions/builtin_exports.h"
#include "winsub/objbase.h"
#include "winsub/shlobj.h"

namespace {
using winsub::internal::BuiltinExport;
using winsub::internal::BuiltinModule;
using winsub::internal::BuiltinOrdinal;

const BuiltinExport kUserEnvExports[] = {
    {"GetUserProfileDirectoryW", reinterpret_cast<void*>(&winsub::internal::UserEnvGetUserProfileDirectoryW)},
};
const BuiltinExport kUxThemeExports[] = {
    {"OpenThemeData", reinterpret_cast<void*>(&winsub::internal::ThemeOpenThemeData)},
    {"CloseThemeData", reinterpret_cast<void*>(&winsub::internal::ThemeCloseThemeData)},
    {"DrawThemeBackground", reinterpret_cast<void*>(&winsub::internal::ThemeDrawThemeBackground)},
    {"IsThemeActive", reinterpret_cast<void*>(&winsub::internal::ThemeIsThemeActive)},
    {"SetWindowTheme", reinterpret_cast<void*>(&winsub::internal::ThemeSetWindowTheme)},
};
const BuiltinExport kComctlExports[] = {
    {"DllGetVersion", reinterpret_cast<void*>(&winsub::internal::ComctlDllGetVersion)},
};
const BuiltinExport kCompstuiExports[] = {
    {"CommonPropertySheetUIW", reinterpret_cast<void*>(&winsub::internal::CompstuiCommonPropertySheetUIW)},
};
const BuiltinExport kHhctrlExports[] = {
    {"HtmlHelpW", reinterpret_cast<void*>(&winsub::internal::HhctrlHtmlHelpW)},
};
const BuiltinExport kShell32Exports[] = {
    {"SHGetKnownFolderPath", reinterpret_cast<void*>(&SHGetKnownFolderPath)},
};
const BuiltinExport kOle32Exports[] = {
    {"CoTaskMemFree", reinterpret_cast<void*>(&CoTaskMemFree)},
};
#define WINSUB_EXPORTS(table) (table), sizeof(table) / sizeof((table)[0])
const BuiltinModule kBuiltinModules[] = {
    {u"userenv.dll", WINSUB_EXPORTS(kUserEnvExports)}, {u"uxtheme.dll", WINSUB_EXPORTS(kUxThemeExports)},
    {u"comctl32.dll", WINSUB_EXPORTS(kComctlExports)}, {u"compstui.dll", WINSUB_EXPORTS(kCompstuiExports)},
    {u"hhctrl.ocx", WINSUB_EXPORTS(kHhctrlExports)},   {u"shell32.dll", WINSUB_EXPORTS(kShell32Exports)},
    {u"ole32.dll", WINSUB_EXPORTS(kOle32Exports)},
};
#undef WINSUB_EXPORTS

const BuiltinOrdinal kBuiltinOrdinals[] = {
    {u"hhctrl.ocx", 15, "HtmlHelpW"},
};
}  // namespace

namespace winsub::internal {
std::span<const BuiltinModule> BuiltinModules() { return kBuiltinModules; }
std::span<const BuiltinOrdinal> BuiltinOrdinals() { return kBuiltinOrdinals; }
}  // namespace winsub::internal
