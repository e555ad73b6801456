// Formatting of the metadata text: the shot's EXIF values as key=value lines.
#include "raw_metadata.h"
#include <stdio.h>
#include <string.h>
#include <math.h>

#include "util_fraction.h"
#include "util_text.h"

char *raw_format_date(time_t timestamp, char *out)
{
    // The runtime rejects times before 1970 and far in the future with a null result.
    struct tm *t = localtime(&timestamp);
    if (!t) {
        strcpy(out, "0000:00:00 00:00:00");
        return out;
    }
    snprintf(out, RAW_DATE_CHARS, "%i:%02i:%02i %02i:%02i:%02i", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
             t->tm_hour, t->tm_min, t->tm_sec);
    return out;
}

// A terminated, trimmed copy of a decoder text field. The text comes from the camera file and becomes
// the value of one key=value line: a line break in it would start lines of the file's choosing (a second
// "exif.make=" ahead of the real one), so every control character left inside becomes a blank. Bytes
// from 0x80 on stay, and with them UTF-8.
static void raw_copy_trimmed(char *dst, size_t dst_bytes, const char *src, size_t src_chars)
{
    size_t n = 0;
    if (src)
        while (n < src_chars && n + 1 < dst_bytes && src[n])
            n++;
    if (n)
        memcpy(dst, src, n);
    dst[n] = 0;
    text_trim_ascii(dst);
    for (char *c = dst; *c; ++c)
        if ((unsigned char)*c < 0x20 || (unsigned char)*c == 0x7F)
            *c = ' ';
}

int raw_format_metadata(const raw_shot_info *shot, char *out, size_t out_bytes)
{
    if (!out || out_bytes == 0)
        return 0;
    memset(out, 0, out_bytes);
    char make[256], model[256], artist[256], date[RAW_DATE_CHARS];
    raw_copy_trimmed(make, sizeof(make), shot->make, shot->text_chars);
    raw_copy_trimmed(model, sizeof(model), shot->model, shot->text_chars);
    raw_copy_trimmed(artist, sizeof(artist), shot->artist, shot->text_chars);
    raw_format_date(shot->timestamp, date);
    int num = 0, den = 1;
    if (shot->shutter > 0 && shot->shutter < 0.001) {
        // Shorter than 1/1000 s the fraction's bound on the denominator would give 0/1 (1/2000 s is a
        // tie between 0/1 and 1/1000): such times read as one over the nearest whole number.
        double n = floor(1.0 / shot->shutter + 0.5);
        num = 1;
        den = n >= 2147483647.0 ? 2147483647 : (int)n;
    } else {
        // Not finite or not positive gives 0/1 (the fraction routine bounds its own work).
        util_fraction(&num, &den, 1000, shot->shutter);
    }
    // The fields are bounded (three texts of at most 255 bytes, numbers), so the whole text fits
    // here and is then cut to the caller's buffer.
    char text[4096];
    int n = snprintf(text, sizeof(text),
                     "exif.make=%s;\r\n"
                     "exif.model=%s;\r\n"
                     "exif.artist=%s;\r\n"
                     "exif.date_time=%s;\r\n"
                     "exif.date_time_original=%s;\r\n"
                     "exif.date_time_digitized=%s;\r\n"
                     "exif.exposure_time=%i/%i sec;\r\n"
                     "exif.exposure_index=ISO-%g;\r\n"
                     "exif.f_number=f/%g;\r\n"
                     "exif.aperture=%g;\r\n"
                     "exif.color_space=1 (sRGB);\r\n",
                     make, model, artist, date, date, date, num, den, shot->iso_speed, shot->aperture, shot->aperture);
    text[sizeof(text) - 1] = 0;
    size_t len = n < 0 ? strlen(text) : (size_t)n;
    if (len > sizeof(text) - 1)
        len = sizeof(text) - 1;
    if (len > out_bytes - 1)
        len = out_bytes - 1;
    memcpy(out, text, len);
    return (int)len;
}
