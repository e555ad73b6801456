// RAW development internals shared with tests: the decoder's progress callback and status texts.
#pragma once
#include "libraw.h"

// Progress callback handed to the decoder: passes iteration and expected to the status bar.
// Returns 0 (never cancels).
int doc_raw_progress(void *data, enum LibRaw_progress stage, int iteration, int expected);

// Shows a status text as workspace notification (3500 ms) and in the status bar.
void doc_show_status(const wchar_t *text);

// Shows "RAW ERROR\n" and the decoder's text for code (at most 511 characters in all).
void raw_show_error(int code);

// Seconds the last raw_develop spent inside the decoder's calls (the progress texts they show
// included); the rest of its time is the development's own work. Read by the benchmark.
extern double raw_decoder_seconds;
