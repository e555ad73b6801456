// Config's command line: the switch table read in its own order, quoted text skipped.
#include "cfg_switches.h"

#include <string.h>

#include "cfg_state.h"

const wchar_t *cfg_find_switch(const wchar_t *text, const wchar_t *word)
{
    if (!text || !word || !word[0])
        return nullptr;
    // A quoted path may hold any switch word ("C:\x\/plugins\a.dll"); it is never a switch.
    size_t len = wcslen(word);
    bool quoted = false;
    for (const wchar_t *p = text; *p; ++p) {
        if (*p == L'"')
            quoted = !quoted;
        else if (!quoted && wcsncmp(p, word, len) == 0)
            return p;
    }
    return nullptr;
}

static bool cfg_is_blank_line(const wchar_t *s)
{
    for (; *s; ++s)
        if (*s != L' ' && *s != L'\t' && *s != L'\r' && *s != L'\n')
            return false;
    return true;
}

// The switches in the order they are looked for: the first one the command line holds decides.
static const struct {
    const wchar_t *word;
    cfg_action action;
} cfg_switch_table[] = {
    {L"/plugins", CFG_ACT_PLUGINS},   {L"/filetypes", CFG_ACT_FILETYPES}, {L"/clear_associations", CFG_ACT_CLEAR_ASSOC},
    {L"/language", CFG_ACT_LANGUAGE}, {L"/first_run", CFG_ACT_FIRST_RUN}, {L"/delete_plugin", CFG_ACT_DELETE_PLUGIN},
};

static const wchar_t CFG_TAG_SWITCH[] = L"/guid=";

cfg_command cfg_pick_command(const wchar_t *cmdline)
{
    cfg_command cmd = {CFG_ACT_NONE, 0, nullptr};
    if (!cmdline || cfg_is_blank_line(cmdline)) {
        cmd.action = CFG_ACT_MAIN_DIALOG;
        return cmd;
    }
    for (const auto &sw : cfg_switch_table) {
        const wchar_t *at = cfg_find_switch(cmdline, sw.word);
        if (!at)
            continue;
        cmd.action = sw.action;
        cmd.after = at + wcslen(sw.word);
        break;
    }
    if (cmd.action == CFG_ACT_FILETYPES) {
        // Only what follows "/filetypes" qualifies it.
        if (cfg_find_switch(cmd.after, L"-clear"))
            cmd.action = CFG_ACT_CLEAR_ASSOC;
        else if (cfg_find_switch(cmd.after, L"-silent"))
            cmd.dialog_param = CFG_ASSOC_PARAM_SILENT;
        else if (cfg_find_switch(cmd.after, L"-default"))
            cmd.dialog_param = CFG_ASSOC_PARAM_DEFAULT;
    }
    return cmd;
}

int cfg_read_tag(const wchar_t *cmdline, wchar_t *tag)
{
    tag[0] = 0;
    const wchar_t *at = cfg_find_switch(cmdline, CFG_TAG_SWITCH);
    if (!at)
        return 0;
    at += wcslen(CFG_TAG_SWITCH);
    int n = 0;
    while (n < CFG_TAG_CHARS - 1 && at[n]) {
        tag[n] = at[n];
        ++n;
    }
    tag[n] = 0;
    return 1;
}

int cfg_tag_is_valid(const wchar_t *tag)
{
    // The tag becomes part of a file name in the temporary folder: letters and digits only, so it can
    // never name a folder, a stream or a device.
    for (int i = 0; i < CFG_TAG_CHARS - 1; ++i) {
        wchar_t c = tag[i];
        bool ok = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
        if (!ok)
            return 0;
    }
    return tag[CFG_TAG_CHARS - 1] == 0;
}

int cfg_quoted_path(const wchar_t *after, wchar_t *out, size_t out_chars)
{
    out[0] = 0;
    if (!after)
        return 0;
    const wchar_t *open = wcschr(after, L'"');
    if (!open)
        return 0;
    const wchar_t *close = wcschr(open + 1, L'"');
    if (!close)
        return 0;
    size_t len = (size_t)(close - open - 1);
    if (len == 0 || len >= out_chars)
        return 0;
    memcpy(out, open + 1, len * sizeof(wchar_t));
    out[len] = 0;
    return 1;
}
