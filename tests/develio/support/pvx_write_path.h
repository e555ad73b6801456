// The pvx writer by file name, for tests and benchmarks: the program itself saves through a new file
// that it makes and checks (doc_save), never by a name opened again.
#pragma once
#include "pvx_writer.h"

// Writes the first layer of `layers` to `path`, replacing any file there, through pvx_write_handle.
// Returns its result (1, or 0 with options->status 2 or 3). When the writer wrote no byte (a refusal,
// or a first write that failed) a file at path is left as it was, and none is made where there was none;
// a file that failed after the writer began is left as far as it was written.
int pvx_test_write_path(const pvx_layer_desc *layers, const wchar_t *path, pvx_save_options *options);
