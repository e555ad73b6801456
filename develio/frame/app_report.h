// The report of a fault caught while a message was handled, and the descriptions of exception codes.
#pragma once
#include <windows.h>

// The description of an exception record (at most 127 characters) into out (256 characters). Addresses
// are written with at least eight hexadecimal digits, more when a 64-bit address needs them; an
// information word that the record does not carry reads as 0. Returns 1.
int err_exception_text(const EXCEPTION_RECORD *record, wchar_t *out);
// The report's text for a record and its description (at most 255 characters) into out (256 characters).
void err_report_text(const EXCEPTION_RECORD *record, const wchar_t *description, wchar_t *out);
// Shows the report of app_exception_record under "Internal Error Report" and returns when it is closed.
void app_report_exception();
