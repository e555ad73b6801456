// File-system tests, folder creation, and shortcut (.lnk) resolution. Paths are UTF-16
// strings in buffers of FILE_PATH_CHARS characters, the terminator included.
#pragma once

enum { FILE_PATH_CHARS = 260 };

// 1 when path (3 to 259 characters; trailing blanks and separators ignored) names an existing folder.
int file_is_directory(const wchar_t *path);
// 1 when path (3 to 259 characters) names an existing file on a disk that file_open_disk opens.
int file_exists(const wchar_t *path);

// What file_open_disk found.
enum file_open_status {
    FILE_OPEN_OK,       // a file on a disk, open
    FILE_OPEN_MISSING,  // nothing that could be opened (missing, no access, a folder, a bad length)
    FILE_OPEN_NOT_DISK, // a device, pipe or mailslot, or anything else that is not a file on a disk
};
// Opens path (3 to 259 characters) for shared reading when it names a file on a disk, a local one
// or one on a network share. Device and raw namespaces (\\.\, \\?\, \??\ in either slash) and the
// pipes and mailslots of any host are refused before anything is opened, so no server at the other
// end is ever reached; whatever still opens as something other than a disk file (NUL, COM1, a
// console) is closed again and refused. Should a pipe answer all the same, it gets identification
// rights only: it cannot act as the caller. The path stays UTF-16 throughout, with no code-page
// conversion that could turn a look-alike character into a separator. Returns the handle (the
// caller closes it) or INVALID_HANDLE_VALUE; *status (when given) says which.
void *file_open_disk(const wchar_t *path, int *status);
// What file_open_disk finds at path (a file_open_status), the file closed again.
int file_disk_status(const wchar_t *path);
// Creates every missing folder named by a prefix of path that ends before a separator; the part after
// the last separator is never created. Failures are ignored. Returns path.
const wchar_t *file_make_dirs(const wchar_t *path);
inline wchar_t *file_make_dirs(wchar_t *path)
{
    file_make_dirs((const wchar_t *)path);
    return path;
}
// Reads the target of the shortcut lnk_path into out_target (at most 256 characters written, terminator
// included). Returns 1 when a non-empty target was obtained; otherwise 0 and out_target is untouched.
// out_target and lnk_path may be the same buffer. Initialises COM around its own work.
// A target that fills the 256 characters may have been cut short, naming another file: it is refused.
// Only a file on a disk is read as a shortcut (through file_open_disk): a device, pipe or mailslot
// named lnk_path is never opened, whatever its name ends in. The target is only read, never opened;
// whoever opens it checks it as any other path.
int file_resolve_shortcut(wchar_t *out_target, const wchar_t *lnk_path);
// How a name's ".lnk" ending is compared: with case (the open dialog and Config's managers, where
// ".LNK" names a file like any other), or ignoring case (a command line, as the shell hands it over).
enum file_lnk_rule { FILE_LNK_WITH_CASE, FILE_LNK_ANY_CASE };
// 1 when the name part of path ends in ".lnk" (the text from its last '.') under rule, else 0: whether
// path is to be followed as a shortcut. Every place that may follow a name as a shortcut asks this.
int file_names_shortcut(const wchar_t *path, file_lnk_rule rule);
// When file_names_shortcut(path, rule), path is replaced by the shortcut's target. 0 when it is a
// shortcut that could not be followed (path then stays as it was), else 1.
int file_follow_shortcut(wchar_t *path, file_lnk_rule rule = FILE_LNK_WITH_CASE);
