// The fuzz loop's native build: the two system names the decoder's parameter setting uses, for a
// build in which no dead-pixel or dark-frame path is ever handed over.
#pragma once

typedef int BOOL;
#define FALSE 0
#define CP_ACP 0
#define WC_NO_BEST_FIT_CHARS 0x400

static inline int WideCharToMultiByte(unsigned, unsigned long, const wchar_t *, int, char *, int, const char *, BOOL *)
{
    return 0;
}
