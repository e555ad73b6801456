// Files of Config's plug-in and language dialogs: a plain name joined to a folder, the folder's list,
// a dropped file and a file picked in the open dialog.
#pragma once
#include <windows.h>
#include <shellapi.h>

// folder joined with the plain file name name into out (FILE_PATH_CHARS); false when folder or name is
// empty, name is "." or "..", holds a separator or a drive colon, or the result does not fit.
bool cfg_join_name(const wchar_t *folder, const wchar_t *name, wchar_t *out);

// Adds to the list box the names of the files in folder whose extension is ext (".dll", ".lang";
// "*.dll" also finds longer extensions through short names, which are left out). Returns how many.
int cfg_list_files(HWND list, const wchar_t *folder, const wchar_t *ext);
// The first file of a drop into out (FILE_PATH_CHARS); false when there is none or its path does not
// fit (refused with a warning beep, never cut). Finishes the drop.
bool cfg_dropped_file(HDROP drop, wchar_t *out);

// A file the user picks in the open dialog (owned by dialog), of the one type filter names, into
// out (chars characters); false when the dialog was cancelled.
bool cfg_pick_file(HWND dialog, const wchar_t *filter, const wchar_t *title, const wchar_t *ext, wchar_t *out,
                   DWORD chars);
