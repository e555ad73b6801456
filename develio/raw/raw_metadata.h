// The metadata text that RAW development writes into a new "MARK" block.
#pragma once
#include <stddef.h>
#include <time.h>

// The shot's values as the decoder gives them.
struct raw_shot_info {
    const char *make;  // texts need not be terminated within their arrays: at most
    const char *model; // text_chars bytes are read of each
    const char *artist;
    size_t text_chars;
    time_t timestamp; // seconds since 1970, UTC
    double shutter;   // seconds
    double iso_speed;
    double aperture; // f-number
};

enum { RAW_DATE_CHARS = 32 };

// "%i:%02i:%02i %02i:%02i:%02i" of the timestamp in local time; a timestamp that the local-time
// conversion rejects gives "0000:00:00 00:00:00". Returns out.
char *raw_format_date(time_t timestamp, char *out);

// The eleven key=value lines, each ended by CR LF, into out (zero-filled first, at most
// out_bytes - 1 characters). The three texts are trimmed of blanks, tabs, CR and LF at both ends, and
// every control character (below 0x20, and 0x7F) left inside becomes a blank, so each stays on its own
// line. Returns the characters written.
int raw_format_metadata(const raw_shot_info *shot, char *out, size_t out_bytes);
