// "/delete_plugin": removing a plug-in's DLL and its companion files from the plug-ins folder.
#pragma once
#include <windows.h>

// Checks a plug-in path given by a caller: made full, it must name a ".dll" directly inside
// plugins_folder (case ignored), with no ':' or wildcard in its name, and must not be a reparse
// point. The full path goes to out (FILE_PATH_CHARS). 1 when accepted.
int plug_delete_path_ok(const wchar_t *given, const wchar_t *plugins_folder, wchar_t *out);

// The companion of a plug-in file: the name with the text from its last '.' replaced by ext (".ini",
// ".cfg", ".pqs"), into out (FILE_PATH_CHARS). Only the file-name part is looked at. 0 when the name
// has no '.' or the result does not fit.
int plug_companion_path(const wchar_t *dll_path, const wchar_t *ext, wchar_t *out);

// Deletes the plug-in quoted in the text after the switch, with its companions. 1 when the path was
// accepted (missing files are no failure); 0 when it was refused and nothing was deleted.
int plug_delete_files(const wchar_t *after_switch);
