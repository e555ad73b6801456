// Splitting a program's command line (what follows its own name) into a file path and a switch tail.
#include "cmdline.h"

#include "file_util.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

static bool cmd_is_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

static bool cmd_is_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Where a path can begin: a drive letter, "//" before a capital, or a UNC "\\" before a name.
static bool cmd_path_start_at(const wchar_t *s)
{
    if (cmd_is_letter(s[0]) && s[1] == L':')
        return true;
    if (s[0] == L'/' && s[1] == L'/' && s[2] >= L'A' && s[2] <= L'Z')
        return true;
    return s[0] == L'\\' && s[1] == L'\\' && (cmd_is_letter(s[2]) || cmd_is_digit(s[2]));
}

static void cmd_copy_range(wchar_t *out, const wchar_t *from, size_t count)
{
    memcpy(out, from, count * sizeof(wchar_t));
    out[count] = 0;
}

// True for a file on a disk and for a device or pipe (which only the opener refuses).
static bool cmd_names_something(const wchar_t *path)
{
    return file_disk_status(path) != FILE_OPEN_MISSING;
}

int cmdline_split(const wchar_t *cmdline, wchar_t *out_path, wchar_t *out_switches)
{
    if (out_path)
        out_path[0] = 0;
    if (out_switches)
        out_switches[0] = 0;
    if (!cmdline || !out_path || !out_switches)
        return 0;
    size_t len = 0;
    while (len < FILE_PATH_CHARS && cmdline[len])
        ++len;
    if (len == 0 || len > FILE_PATH_CHARS - 1)
        return 0;

    size_t start = 0, search = 0;
    for (size_t i = 0; len >= 4 && i <= len - 4; ++i) {
        if (cmd_path_start_at(cmdline + i)) {
            const wchar_t *dot = wcsrchr(cmdline + i, L'.');
            if (dot) {
                start = i;
                search = (size_t)(dot - cmdline);
            }
            break;
        }
    }
    size_t end = search;
    while (end < len && cmdline[end] != L' ' && cmdline[end] != L'"')
        ++end;
    cmd_copy_range(out_path, cmdline + start, end - start);

    // A path that names a device or pipe is kept: the opener refuses it with a text of its own.
    if (!cmd_names_something(out_path)) {
        const wchar_t *q1 = wcschr(cmdline, L'"');
        const wchar_t *q2 = wcsrchr(cmdline, L'"');
        if (q1 && q2 > q1) {
            cmd_copy_range(out_path, q1 + 1, (size_t)(q2 - q1 - 1));
            if (!cmd_names_something(out_path))
                out_path[0] = 0;
        }
    }

    // A shortcut that cannot be followed leaves the path as it was.
    file_follow_shortcut(out_path, FILE_LNK_ANY_CASE);

    const wchar_t *sw = wcschr(cmdline + end, L'/');
    if (!sw)
        sw = wcschr(cmdline, L'/');
    if (sw)
        cmd_copy_range(out_switches, sw, len - (size_t)(sw - cmdline));
    return 1;
}
