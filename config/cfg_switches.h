// Reading Config's command line: the switch table, the caller's tag and the plug-in path.
#pragma once
#include <windows.h>

// What a command line asks for: the first switch of the table that it holds, in table order.
enum cfg_action {
    CFG_ACT_NONE,          // no known switch: the answer is "0 - failed"
    CFG_ACT_MAIN_DIALOG,   // an empty command line: a user started Config by hand
    CFG_ACT_PLUGINS,       // "/plugins"
    CFG_ACT_FILETYPES,     // "/filetypes" (dialog_param 0, "-default" or "-silent")
    CFG_ACT_CLEAR_ASSOC,   // "/filetypes -clear" and "/clear_associations"
    CFG_ACT_LANGUAGE,      // "/language"
    CFG_ACT_FIRST_RUN,     // "/first_run"
    CFG_ACT_DELETE_PLUGIN, // "/delete_plugin"
};

struct cfg_command {
    cfg_action action;
    LPARAM dialog_param;  // for CFG_ACT_FILETYPES
    const wchar_t *after; // the command line just after the switch (null for none)
};

// The first occurrence of word in text that does not lie inside double quotes, or null. The
// comparison keeps case.
const wchar_t *cfg_find_switch(const wchar_t *text, const wchar_t *word);

// Picks the action of a command line (null counts as empty).
cfg_command cfg_pick_command(const wchar_t *cmdline);

// When the command line holds "/guid=", copies the up to 4 characters after its '=' into tag
// (CFG_TAG_CHARS) and returns 1; otherwise empties tag and returns 0.
int cfg_read_tag(const wchar_t *cmdline, wchar_t *tag);

// 1 when tag is exactly 4 characters of A-Z, a-z and 0-9: only such a tag names a result file.
int cfg_tag_is_valid(const wchar_t *tag);

// The text between the first double quote of after and the next one, copied into out (out_chars,
// terminator included). 0 when there are not two quotes or the text does not fit.
int cfg_quoted_path(const wchar_t *after, wchar_t *out, size_t out_chars);
