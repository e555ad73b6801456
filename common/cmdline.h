// Splitting a program's command line (what follows its own name) into a file path and a switch tail.
#pragma once

// Finds the file path in cmdline (quoted or not; a .lnk is replaced by its target) and the switches from
// the first '/' after it. When the guessed path names nothing and the line has quotes, the quoted text
// is taken instead, and dropped when it names nothing either; a path that names a device or pipe is
// kept, for the opener to refuse with a text. Both outputs are FILE_PATH_CHARS buffers and are emptied first. Returns 1
// after a split; 0 when cmdline is null, empty or longer than 259 characters.
int cmdline_split(const wchar_t *cmdline, wchar_t *out_path, wchar_t *out_switches);
