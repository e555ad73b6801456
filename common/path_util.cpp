// Path strings: folder part, file-name part and joining with ".." handling.
#include "path_util.h"

#include "file_util.h"

#include <string.h>
#include <wchar.h>

wchar_t *path_dirname(wchar_t *src, wchar_t *dst)
{
    if (!src)
        return nullptr;
    wchar_t *s = src;
    if (dst) {
        // dst is a path buffer; a longer src must not run over it.
        size_t n = 0;
        while (n < FILE_PATH_CHARS - 1 && src[n])
            ++n;
        memmove(dst, src, n * sizeof(wchar_t));
        dst[n] = 0;
        s = dst;
    }
    wchar_t *cut = wcsrchr(s, L'\\');
    if (!cut)
        cut = wcsrchr(s, L'/');
    if (!cut)
        return nullptr;
    *cut = 0;
    return s;
}

const wchar_t *path_filename(const wchar_t *path)
{
    if (!path)
        return path;
    const wchar_t *cut = wcsrchr(path, L'\\');
    if (!cut)
        cut = wcsrchr(path, L'/');
    return cut ? cut + 1 : path;
}

static bool path_is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

static bool path_is_sep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t *path_join(wchar_t *dir, const wchar_t *name)
{
    if (!dir)
        return dir;
    if (!name)
        name = L"";
    enum { WORK_CHARS = 520 };
    wchar_t work[WORK_CHARS];

    // The folder is taken from its buffer only; one without a terminator there is no path.
    size_t dlen = 0;
    while (dlen < FILE_PATH_CHARS && dir[dlen])
        ++dlen;
    if (dlen == FILE_PATH_CHARS) {
        dir[0] = 0;
        return dir;
    }
    size_t db = 0;
    while (db < dlen && path_is_blank(dir[db]))
        ++db;
    while (dlen > db && path_is_blank(dir[dlen - 1]))
        --dlen;
    size_t n = 0;
    for (size_t i = db; i < dlen; ++i)
        work[n++] = dir[i] == L'/' ? L'\\' : dir[i];
    while (n > 0 && work[n - 1] == L'\\')
        --n;

    // name is read where it lies (it may be a literal, or even point into dir: dir is only written at
    // the end), as the range [nb, ne) of its trimmed text.
    size_t nb = 0, ne = wcslen(name);
    while (nb < ne && path_is_blank(name[nb]))
        ++nb;
    while (ne > nb && path_is_blank(name[ne - 1]))
        --ne;
    while (nb < ne && path_is_sep(name[nb]))
        ++nb;
    while (ne - nb >= 3 && name[nb] == L'.' && name[nb + 1] == L'.' && path_is_sep(name[nb + 2])) {
        size_t k = n;
        while (k > 0 && work[k - 1] != L'\\')
            --k;
        if (k > 0)
            n = k - 1;
        nb += 3;
    }
    while (ne - nb >= 2 && name[nb] == L'.' && path_is_sep(name[nb + 1]))
        nb += 2;

    if (nb < ne) {
        // Anything that cannot fit into the caller's FILE_PATH_CHARS ends as an empty path, so that every
        // later file operation on it fails instead of acting on a cut name.
        if (n + 1 + (ne - nb) > FILE_PATH_CHARS - 1) {
            dir[0] = 0;
            return dir;
        }
        work[n++] = L'\\';
        for (size_t i = nb; i < ne; ++i)
            work[n++] = name[i] == L'/' ? L'\\' : name[i];
    }
    memcpy(dir, work, n * sizeof(wchar_t));
    dir[n] = 0;
    return dir;
}
