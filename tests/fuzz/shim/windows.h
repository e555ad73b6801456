// The fuzz loop's native build: the system names that the decoder's parameter setting and the
// take-over of its picture use, for a build in which no dead-pixel or dark-frame path is ever handed
// over and a global memory block is a heap block.
#pragma once
#include <malloc.h>
#include <stddef.h>
#include <stdlib.h>

typedef int BOOL;
#define FALSE 0
#define CP_ACP 0
#define WC_NO_BEST_FIT_CHARS 0x400

static inline int WideCharToMultiByte(unsigned, unsigned long, const wchar_t *, int, char *, int, const char *, BOOL *)
{
    return 0;
}

typedef void *HGLOBAL;
typedef size_t SIZE_T;
#define GMEM_FIXED 0

static inline HGLOBAL GlobalAlloc(unsigned, SIZE_T bytes)
{
    return malloc(bytes);
}

static inline SIZE_T GlobalSize(HGLOBAL block)
{
    return malloc_usable_size(block);
}

static inline HGLOBAL GlobalFree(HGLOBAL block)
{
    free(block);
    return nullptr;
}
