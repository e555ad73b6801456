// The update definition script: its keys looked up and converted into the record the check uses.
#pragma once
#include <stdint.h>

// The version that the check compares the published one against.
#define UPD_OWN_VERSION 3.6602
// Characters of the buffers that receive one script value (terminator included).
enum { UPD_VALUE_CHARS = 260 };

// What the update definition script published.
struct upd_script_info {
    double this_version; // the script's `this`: the version published for download
    double last;
    uint8_t beta;                  // 1 when the script's `beta` integer is non-zero
    uint8_t download_chosen;       // set by the notice when the user chooses DOWNLOAD
    wchar_t file[UPD_VALUE_CHARS]; // download address, handed to the browser
    wchar_t info[UPD_VALUE_CHARS]; // address of the information picture
};

// The script the check read last.
extern upd_script_info upd_script;

// The value of key in the zero-terminated script, copied into out (UPD_VALUE_CHARS bytes): the bytes after
// the first "key=" up to CR, LF or the end, at most 259. Returns out, or null (out empty) when absent.
char *upd_script_value(const char *key, const char *script, char *out);
// The C library's atof and atoi in the "C" locale, on the grammar they accept.
double upd_parse_number(const char *text);
int upd_parse_int(const char *text);
// Looks up the five keys of the zero-terminated script into info (beta, file and info converted); returns
// how many of them were missing. download_chosen is left alone.
int upd_script_parse(const char *script, upd_script_info *info);
// 1 when the published version is strictly above the own one.
int upd_is_newer(double published);
