// What RAW development shows its tests and the benchmark only: the decoder's progress callback and
// the time spent inside the decoder.
#pragma once
#include "libraw.h"

// Progress callback handed to the decoder: passes iteration and expected to the status bar.
// Returns 0 (never cancels).
int doc_raw_progress(void *data, enum LibRaw_progress stage, int iteration, int expected);

// Seconds the last raw_develop spent inside the decoder's calls (the progress texts they show
// included); the rest of its time is the development's own work.
extern double raw_decoder_seconds;
