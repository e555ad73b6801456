// Send to Easel: the document saved as pvx and handed to the suite's editor.
#pragma once

// The temporary pvx path: temp_folder joined with the file part of raw_path (after its last '\' or
// '/'), its extension from the last "." replaced by ".pvx". Returns 1 with the path in out (FILE_PATH_CHARS
// characters); 0 with out empty when the file part holds no "." or holds "..", or when the path would
// not fit or would leave temp_folder.
int app_easel_temp_path(const wchar_t *temp_folder, const wchar_t *raw_path, wchar_t *out);

// A document saved before is saved there again and its path passed to Easel; otherwise a pvx file
// named after the RAW file is written in the temporary folder and passed with " /delete_source", and
// save_path is emptied, so a later Save asks for a name. Returns 1 when Easel was started.
int app_send_to_easel();
