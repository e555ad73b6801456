// Writes a generated DNG: make_test_dng <path> [width height]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int wmain(int argc, wchar_t **)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: make_test_dng <path> [width height]\n");
        return 2;
    }
    return 1;
}
