// Path strings: folder part, file-name part and joining with ".." handling. Both '\' and '/' count as
// separators; where one must be chosen, the last '\' wins and '/' is looked at only when there is none.
#pragma once

// Cuts the string at its last separator: dst (when given) receives a copy of src, at most 259 characters,
// and is cut; otherwise src itself is cut. Returns the cut string, or null when it holds no separator
// (dst then holds the whole copy).
wchar_t *path_dirname(wchar_t *src, wchar_t *dst);
// Pointer just after the last '\' (else the last '/'), or path itself.
const wchar_t *path_filename(const wchar_t *path);
inline wchar_t *path_filename(wchar_t *path)
{
    return const_cast<wchar_t *>(path_filename(static_cast<const wchar_t *>(path)));
}
// Joins name onto the folder dir (FILE_PATH_CHARS, changed in place): both trimmed of blanks, TABs,
// CRs and LFs, '/' turned into '\', each leading "..\" of name removing one component of dir, leading ".\"
// skipped. A result that would not fit into 259 characters leaves dir empty. Returns dir.
wchar_t *path_join(wchar_t *dir, const wchar_t *name);
