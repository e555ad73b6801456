// Writes a generated DNG: make_test_dng <path> [width height]
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

#include "dng_writer.h"

// A side given on the command line: digits only, within what a DNG reader accepts.
static bool parse_side(const wchar_t *s, uint32_t *out)
{
    if (!*s || wcslen(s) > 5)
        return false;
    uint32_t v = 0;
    for (; *s; ++s) {
        if (*s < L'0' || *s > L'9')
            return false;
        v = v * 10 + (uint32_t)(*s - L'0');
    }
    if (v < 22 || v > 65535)
        return false;
    *out = v;
    return true;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2 && argc != 4) {
        fwprintf(stderr, L"usage: make_test_dng <path> [width height]\n");
        return 2;
    }
    dng_options opt = dng_options_default();
    if (argc == 4 && (!parse_side(argv[2], &opt.width) || !parse_side(argv[3], &opt.height))) {
        fwprintf(stderr, L"make_test_dng: width and height must be whole numbers from 22 to 65535\n");
        return 2;
    }
    if ((uint64_t)opt.width * opt.height > 500000000ull) {
        fwprintf(stderr, L"make_test_dng: %u x %u is too large (at most 500 megapixels)\n", opt.width, opt.height);
        return 2;
    }
    if (!dng_write_file(argv[1], opt)) {
        fwprintf(stderr, L"make_test_dng: cannot write %ls\n", argv[1]);
        return 1;
    }
    return 0;
}
