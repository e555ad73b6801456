// The plug-in interface as Config uses it: the entry points, the information record, the type texts, the
// size text of a file, the description shown for each installed plug-in, and the export check of a file
// offered for installation.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "plug_exports.h"

// The record that plg_GetInfo fills: 1,024 bytes, zero-filled by Config before the call.
struct plug_info {
    uint32_t unused0;
    uint32_t interface_version; // major in the high 16 bits, minor in the low 16 bits
    uint32_t unused8;
    uint32_t unusedC;
    wchar_t name[504]; // zero-terminated within the record
};
static_assert(sizeof(plug_info) == 1024, "plug_info is 1,024 bytes");

// Plug-in entry points: arguments on the stack, removed by the caller.
typedef uint32_t(__cdecl *plg_get_info_fn)(plug_info *info);
typedef uint32_t(__cdecl *plg_dialog_fn)(HWND dialog);

// The machine of this program's own build: the only one whose DLLs it can load.
extern const uint16_t PLUG_MACHINE;

enum : uint32_t { PLUG_OLDEST_INTERFACE = 0x20029 }; // 2.41; anything below is too old
enum { PLUG_DESC_CHARS = 516, PLUG_SIZE_CHARS = 16, PLUG_NAME_MAX = 28, PLUG_ITEM_HEIGHT = 96 };

// Text of a type code returned by plg_GetInfo.
const wchar_t *plug_type_text(uint32_t type);

// Formats a file size into out (16 characters): "%i bytes", "%.4g KB", "%.4g MB" or "%.4g GB".
void fs_size_format(uint64_t size, wchar_t *out);
// The 64-bit size of the file at path, formatted into out when given; 0 when it cannot be opened.
uint64_t fs_size_text(const wchar_t *path, wchar_t *out);

// Calls a plug-in's plg_GetInfo with a zero-filled record under the fault guard, the floating-point
// state saved and restored around it; the name is terminated afterwards. 1 when it returned, 0 on a fault.
int plug_call_get_info(plg_get_info_fn fn, plug_info *info, uint32_t *type); // a faulting call leaves the record zero
// Calls one of the dialog entry points the same way; 0 on a fault.
int plug_call_dialog(plg_dialog_fn fn, HWND dialog);

// Loads a plug-in DLL by its full path (a relative path or bare name is refused) under the fault guard.
// Null when refused, missing, not loadable or faulting in its start-up code.
HMODULE plug_load(const wchar_t *full_path);
// Frees a module of plug_load (null is ignored), guarded the same way.
void plug_unload(HMODULE module);

// The export name of a module of plug_load, read from its export tables under the fault guard and only
// when they lie inside its image; a forwarder is followed by plug_follow_forward. Null when missing,
// damaged, forwarded nowhere, or faulting (null module too).
void *plug_find_entry(HMODULE module, const char *name);

// The one forwarder rule, for a plug-in read from its file and for a loaded one: a forwarder is followed
// only into modules already loaded (loading one would run code the plug-in names), never back into
// `self` (the plug-in's own module, null for a file not loaded) nor into the module it is in, and only
// PLUG_FORWARD_STEPS in a row. The address it leads to, or null. Runs under the fault guard.
void *plug_follow_forward(const plug_export *forward, HMODULE self);
enum { PLUG_FORWARD_STEPS = 4 };

// Which icon an item shows.
enum plug_icon_kind { PLUG_ICON_OWN, PLUG_ICON_WARNING, PLUG_ICON_ERROR };

// Whether a plug-in could be asked at all.
enum plug_ask {
    PLUG_ASKED,             // its code ran (or it has none to run: no plug-in)
    PLUG_NOT_ASKED_NO_SLOT, // every job slot is held by calls that never returned
    PLUG_NOT_ASKED_WAITING, // another plug-in call was still being waited for: ask again after it
};

// The description of a plug-in that could not be asked because every job slot is held.
extern const wchar_t PLUG_NOT_ASKED_TEXT[];

// What the list shows of one installed plug-in.
struct plug_item_desc {
    wchar_t text[PLUG_DESC_CHARS]; // name line, "Info: ..." line, "Interface: ..." line
    plug_icon_kind icon;
    plug_ask asked;
    bool loaded;   // the DLL loaded and has plg_GetInfo
    bool answered; // plg_GetInfo returned without a fault
    uint32_t type;
    uint32_t interface_version;
};
// Loads the DLL at full_path (a full path; anything else is refused), asks it for its information and
// frees it again, on a thread of its own (see plug_thread.h): a plug-in that overflows the stack, faults
// or never returns is described as no valid plug-in; one whose job could not start is not asked, and
// out->asked says why.
void plug_describe(const wchar_t *full_path, plug_item_desc *out);
// Outcome of a call of a dialog entry point.
enum plug_entry_result {
    PLUG_ENTRY_MISSING,   // the DLL or the entry point is missing
    PLUG_ENTRY_CALLED,    // it was called, also when it faulted or is still running at the deadline
    PLUG_ENTRY_NOT_ASKED, // every job slot is held by calls that never returned: nothing was loaded
    PLUG_ENTRY_WAITING,   // another plug-in call was still being waited for: nothing was loaded
};
// Loads the DLL at full_path and calls its dialog entry point `entry` (plg_About, plg_Configure or
// plg_Help) with dialog, on a thread of its own like plug_describe.
plug_entry_result plug_run_dialog_entry(const wchar_t *full_path, const char *entry, HWND dialog);

// Reads the export table of the DLL file at path without loading it: bit i set when PLUG_ENTRY_NAMES[i] is
// exported by name and leads to code under the forwarder rule. 0 for no such export, a file the loader
// would refuse (another machine's, cut short, sections outside the file), or a damaged table.
unsigned plug_file_entry_points(const wchar_t *path);
// The same over the file's bytes.
unsigned plug_bytes_entry_points(const uint8_t *data, size_t size);

// name (the file-name part of a path) matched against the base name stem, ignoring case: true when the
// part of name before its last '.' equals stem exactly (a name without '.' is compared whole).
bool plug_same_base_name(const wchar_t *name, const wchar_t *stem, size_t stem_len);

// Outcome of an installation.
enum plug_install_result {
    PLUG_INSTALL_DONE,     // the DLL and its companions were copied
    PLUG_INSTALL_INVALID,  // no plug-in entry point
    PLUG_INSTALL_TOO_LONG, // the file-name part is longer than PLUG_NAME_MAX characters
    PLUG_INSTALL_NOTHING,  // nothing to copy (no such file, or a path that does not fit)
};
// Installs the file at path (a shortcut is followed) into folder: the DLL and every file of its folder
// with the same base name, each under its own name, overwriting. PLUG_INSTALL_DONE only when the DLL
// itself was copied.
plug_install_result plug_install_file(const wchar_t *path, const wchar_t *folder);
// What became of the files of an uninstalled plug-in.
struct plug_removal {
    int deleted;   // gone
    int set_aside; // in use: renamed beside their old name (PLUG_SET_ASIDE_PREFIX, ".tmp") and booked for
                   // deletion when the system next starts
    int left;      // in use and could not be renamed either: still there under their own name
};
// The first letters of the name a file in use is set aside under.
#define PLUG_SET_ASIDE_PREFIX L"~pd"
// Deletes from folder the plug-in named name (a file-name part) and every file with the same base name,
// telling in *out (when given) what became of them. Returns how many files were found.
int plug_uninstall(const wchar_t *name, const wchar_t *folder, plug_removal *out = nullptr);
