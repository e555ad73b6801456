// The document's decoder object: the library's processor, whose processed picture is written out
// on several processors.
#pragma once
#include "libraw.h"

class raw_decoder : public LibRaw {
public:
    // Writes what copy_mem_image(dst, stride, 0) writes at 16 bits per sample (rows top first,
    // get_mem_image_format's size, its output curve recomputed as it does), rows in bands on
    // several processors; other sample sizes go to copy_mem_image itself. LIBRAW_SUCCESS, the
    // library's out-of-order code before processing, or LIBRAW_UNSPECIFIED_ERROR when a fault hit
    // a band (dst then holds part of the picture).
    int copy_processed(void *dst, int stride);
};

// Bands for copy_processed: 0 (the default) one per processor, at most 8, for pictures of
// 262,144 pixels and more, one for smaller ones; another value is the count for every picture
// (tests pin it). The samples are the same.
extern int raw_copy_threads;
