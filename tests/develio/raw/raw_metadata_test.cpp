// The metadata text: line formats, exposure fractions, trimming, dates the runtime rejects.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <string>
#include "raw_metadata.h"

namespace {

raw_shot_info shot_with(double shutter)
{
    raw_shot_info s = {};
    s.make = "  Kaldris \t";
    s.model = "Testbed 1\r\n";
    s.artist = "";
    s.text_chars = 64;
    s.timestamp = 1000000000;
    s.shutter = shutter;
    s.iso_speed = 200.0f;
    s.aperture = 5.6f; // the decoder's values are floats
    return s;
}

std::string line_of(const std::string &text, const char *key)
{
    size_t at = text.find(key);
    if (at == std::string::npos)
        return "";
    return text.substr(at, text.find("\r\n", at) - at);
}

TEST(RawMetadata, ElevenLinesInOrderWithTheirFormats)
{
    raw_shot_info s = shot_with(1.0f / 125);
    char out[4092];
    int n = raw_format_metadata(&s, out, sizeof(out));
    std::string text(out);
    EXPECT_EQ(n, (int)text.size());
    char date[RAW_DATE_CHARS];
    raw_format_date(s.timestamp, date);
    std::string d(date);
    std::string want = "exif.make=Kaldris;\r\n"
                       "exif.model=Testbed 1;\r\n"
                       "exif.artist=;\r\n"
                       "exif.date_time=" +
                       d +
                       ";\r\n"
                       "exif.date_time_original=" +
                       d +
                       ";\r\n"
                       "exif.date_time_digitized=" +
                       d +
                       ";\r\n"
                       "exif.exposure_time=1/125 sec;\r\n"
                       "exif.exposure_index=ISO-200;\r\n"
                       "exif.f_number=f/5.6;\r\n"
                       "exif.aperture=5.6;\r\n"
                       "exif.color_space=1 (sRGB);\r\n";
    EXPECT_EQ(text, want);
    for (size_t i = text.size(); i < sizeof(out); i++)
        ASSERT_EQ(out[i], 0) << i;
}

TEST(RawMetadata, ExposureFractions)
{
    struct {
        double shutter;
        const char *line;
    } cases[] = {
        {1.0 / 3, "exif.exposure_time=1/3 sec;"},
        {0.3, "exif.exposure_time=3/10 sec;"},
        {0.004, "exif.exposure_time=1/250 sec;"},
        {2.0, "exif.exposure_time=2/1 sec;"},
        {0.0, "exif.exposure_time=0/1 sec;"},
        {-1.0, "exif.exposure_time=0/1 sec;"},
        {NAN, "exif.exposure_time=0/1 sec;"},
        {INFINITY, "exif.exposure_time=0/1 sec;"},
        // Shorter than 1/1000 s: one over the nearest whole number, as a camera shows it.
        {1.0 / 1000, "exif.exposure_time=1/1000 sec;"},
        {1.0 / 1250, "exif.exposure_time=1/1250 sec;"},
        {1.0 / 2000, "exif.exposure_time=1/2000 sec;"},
        {1.0 / 4000, "exif.exposure_time=1/4000 sec;"},
        {1.0 / 8000, "exif.exposure_time=1/8000 sec;"},
        {1e-12, "exif.exposure_time=1/2147483647 sec;"},
    };
    for (auto &c : cases) {
        raw_shot_info s = shot_with((float)c.shutter);
        char out[4092];
        raw_format_metadata(&s, out, sizeof(out));
        EXPECT_EQ(line_of(out, "exif.exposure_time="), c.line) << c.shutter;
    }
}

// Decoder text fields are fixed arrays that need not hold a terminator.
TEST(RawMetadata, UnterminatedFieldsAreReadOnlyWithinTheirArrays)
{
    char make[8];
    memcpy(make, "ABCDEFGH", 8);
    char guard[8] = "XYZ";
    raw_shot_info s = shot_with(0.5);
    s.make = make;
    s.text_chars = sizeof(make);
    char out[4092];
    raw_format_metadata(&s, out, sizeof(out));
    EXPECT_EQ(line_of(out, "exif.make="), "exif.make=ABCDEFGH;");
    EXPECT_STREQ(guard, "XYZ");
}

// Lines that start with key, e.g. "exif.make=": each line of the text is looked at on its own.
int lines_starting(const std::string &text, const char *key)
{
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        n += line.compare(0, strlen(key), key) == 0;
        at = end + 1;
    }
    return n;
}

// A camera text is one value on one line, whatever the file put in it: line breaks and the other
// control characters inside become blanks (after the ends are trimmed), the rest stays byte for byte.
TEST(RawMetadata, CameraTextsStayOnTheirOwnLine)
{
    struct {
        const char *what, *make, *model, *artist;
        const char *field; // the line that shows the text
        const char *line;
    } cases[] = {
        {"forged lines in the artist", "Kaldris", "Testbed 1", "x;\r\nexif.make=FORGED;\r\nexif.date_time=1999",
         "exif.artist=", "exif.artist=x;  exif.make=FORGED;  exif.date_time=1999;"},
        {"forged line in the make", "Kaldris\nexif.date_time=1999", "Testbed 1", "",
         "exif.make=", "exif.make=Kaldris exif.date_time=1999;"},
        {"bare CR in the model", "Kaldris", "Testbed\rexif.make=X", "",
         "exif.model=", "exif.model=Testbed exif.make=X;"},
        {"tab, escape, DEL and 0x1F inside; trimmed ends", "Kaldris", "Testbed 1", " \t\r\nA\tB\x1b\x7f\x1f C\r\n ",
         "exif.artist=", "exif.artist=A B    C;"},
        {"UTF-8 kept", "Kaldris", "Testbed 1", "J\xc3\xbcrgen \xe5\x86\x99\xe7\x9c\x9f",
         "exif.artist=", "exif.artist=J\xc3\xbcrgen \xe5\x86\x99\xe7\x9c\x9f;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        raw_shot_info s = shot_with(1.0f / 125);
        s.make = c.make;
        s.model = c.model;
        s.artist = c.artist;
        char out[4092];
        raw_format_metadata(&s, out, sizeof(out));
        const std::string text(out);
        EXPECT_EQ(line_of(text, c.field), c.line);
        // Still the eleven lines, each key once.
        for (const char *key : {"exif.make=", "exif.model=", "exif.artist=", "exif.date_time=", "exif.color_space="})
            EXPECT_EQ(lines_starting(text, key), 1) << key;
        int breaks = 0;
        for (size_t i = 0; i < text.size(); i++) {
            unsigned char b = (unsigned char)text[i];
            if (b == '\n' || b == '\r')
                breaks++;
            else
                EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << (int)b << " at " << i;
        }
        EXPECT_EQ(breaks, 22);
    }
}

TEST(RawMetadata, DatesTheRuntimeRejectsGiveAFixedText)
{
    char out[RAW_DATE_CHARS];
    for (time_t t : {(time_t)-1, (time_t)-100000000, (time_t)0x7FFFFFFFFFFFLL}) {
        raw_format_date(t, out);
        EXPECT_STREQ(out, "0000:00:00 00:00:00") << (long long)t;
    }
    // A normal time: year, month and day in range, and the form of the text.
    raw_format_date(1315231407, out); // 2011-09-05 14:03:27 UTC
    int y, mo, d, h, mi, se;
    ASSERT_EQ(sscanf(out, "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se), 6) << out;
    EXPECT_EQ(y, 2011);
    EXPECT_EQ(mo, 9);
    EXPECT_TRUE(d == 5 || d == 4 || d == 6);
    EXPECT_EQ(strlen(out), 19u);
    EXPECT_EQ((mi - 3) % 15, 0); // zones differ by whole quarter hours
    EXPECT_EQ(se, 27);
}

TEST(RawMetadata, ShortBufferStaysTerminated)
{
    raw_shot_info s = shot_with(0.5);
    char out[40];
    memset(out, 'x', sizeof(out));
    raw_format_metadata(&s, out, sizeof(out));
    EXPECT_EQ(out[sizeof(out) - 1], 0);
    EXPECT_EQ(std::string(out),
              std::string("exif.make=Kaldris;\r\nexif.model=Testbed 1;\r\nexif.artist=;\r\n").substr(0, 39));
}

} // namespace
