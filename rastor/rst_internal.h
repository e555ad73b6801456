// Engine-private helpers shared by the engine's own files.
#pragma once
#include "rst_core.h"

// Entry check of image operations: records `status` 2, probes the record, then records 1.
// Returns the thread's context, or null when the record is missing or unreadable.
rst_thread_ctx *rst_enter_image(const rst_image *img);

// Size limit of new images: at most 100,000,000 pixels and 65,536 on a side, reduced
// proportionally; each side stays at least 1. Returns true when the size was reduced.
bool rst_limit_size(int32_t *width, int32_t *height);

// Seam for tests: the call that makes DIB sections (CreateDIBSection by default).
typedef HBITMAP(WINAPI *rst_create_dib_fn)(HDC, const BITMAPINFO *, UINT, void **, HANDLE, DWORD);
extern rst_create_dib_fn rst_create_dib_proc;
