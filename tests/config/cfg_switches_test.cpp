// Config's command line: which switch wins, the caller's tag and the quoted plug-in path.
#include <gtest/gtest.h>

#include "cfg_state.h"
#include "cfg_switches.h"

namespace {

struct pick_case {
    const wchar_t *cmdline;
    cfg_action action;
    LPARAM param;
};

TEST(CfgSwitches, TheTableOrderDecides)
{
    const pick_case cases[] = {
        {L"/filetypes -default -silent", CFG_ACT_FILETYPES, CFG_ASSOC_PARAM_SILENT},
        {L"/filetypes -silent -default", CFG_ACT_FILETYPES, CFG_ASSOC_PARAM_SILENT},
        {L"/filetypes -default", CFG_ACT_FILETYPES, CFG_ASSOC_PARAM_DEFAULT},
        {L"/filetypes", CFG_ACT_FILETYPES, 0},
        {L"/filetypes -clear -silent", CFG_ACT_CLEAR_ASSOC, 0},
        // Only what follows "/filetypes" qualifies it.
        {L"-silent -clear /filetypes", CFG_ACT_FILETYPES, 0},
        {L"/language /plugins", CFG_ACT_PLUGINS, 0},
        {L"/first_run /language", CFG_ACT_LANGUAGE, 0},
        {L"/clear_associations /language", CFG_ACT_CLEAR_ASSOC, 0},
        {L"/guid=ab12 /first_run", CFG_ACT_FIRST_RUN, 0},
        {L"/delete_plugin \"C:\\p\\a.dll\"", CFG_ACT_DELETE_PLUGIN, 0},
        // Switches keep their case.
        {L"/Plugins", CFG_ACT_NONE, 0},
        {L"/guid=abcd", CFG_ACT_NONE, 0},
        // A switch word inside a quoted path is part of the path.
        {L"/delete_plugin \"C:\\x\\/plugins\\a.dll\"", CFG_ACT_DELETE_PLUGIN, 0},
        {L"/delete_plugin \"C:\\x\\/filetypes -clear\\a.dll\"", CFG_ACT_DELETE_PLUGIN, 0},
        {L"/filetypes \"C:\\-silent\\x\"", CFG_ACT_FILETYPES, 0},
        {L"", CFG_ACT_MAIN_DIALOG, 0},
        {L"  \t", CFG_ACT_MAIN_DIALOG, 0},
        {nullptr, CFG_ACT_MAIN_DIALOG, 0},
        {L"/nothing", CFG_ACT_NONE, 0},
    };
    for (const pick_case &c : cases) {
        cfg_command cmd = cfg_pick_command(c.cmdline);
        EXPECT_EQ(c.action, cmd.action) << (c.cmdline ? c.cmdline : L"(null)");
        EXPECT_EQ(c.param, cmd.dialog_param) << (c.cmdline ? c.cmdline : L"(null)");
    }
}

// What follows the switch word is handed on whole (the plug-in path of "/delete_plugin" is read from it).
TEST(CfgSwitches, AfterStartsRightBehindTheSwitchWord)
{
    const struct {
        const wchar_t *cmdline, *after;
    } cases[] = {
        {L"/plugins|p", L"|p"},
        {L"/filetypes|f", L"|f"},
        {L"x /filetypes -clear", L" -clear"},
        {L"/clear_associations|c", L"|c"},
        {L"/language|l", L"|l"},
        {L"/first_run|r", L"|r"},
        {L"/delete_plugin \"C:\\p\\a.dll\"", L" \"C:\\p\\a.dll\""},
        {L"/plugins", L""},
    };
    for (const auto &c : cases) {
        cfg_command cmd = cfg_pick_command(c.cmdline);
        ASSERT_NE(nullptr, cmd.after) << c.cmdline;
        EXPECT_STREQ(c.after, cmd.after) << c.cmdline;
    }
    EXPECT_EQ(nullptr, cfg_pick_command(L"/nothing").after);
}

TEST(CfgSwitches, FindSkipsQuotedText)
{
    const wchar_t *line = L"\"/first_run\" /first_run";
    EXPECT_EQ(line + 13, cfg_find_switch(line, L"/first_run"));
    EXPECT_EQ(nullptr, cfg_find_switch(L"\"/first_run", L"/first_run")); // an open quote runs to the end
    EXPECT_EQ(nullptr, cfg_find_switch(L"/first_ru", L"/first_run"));
}

TEST(CfgSwitches, TagIsTheFourCharactersAfterGuid)
{
    wchar_t tag[CFG_TAG_CHARS];
    EXPECT_EQ(1, cfg_read_tag(L"/first_run /guid=Ab3Zextra", tag));
    EXPECT_STREQ(L"Ab3Z", tag);
    EXPECT_EQ(1, cfg_tag_is_valid(tag));
    EXPECT_EQ(1, cfg_read_tag(L"/guid=ab", tag));
    EXPECT_STREQ(L"ab", tag);
    EXPECT_EQ(0, cfg_tag_is_valid(tag));
    EXPECT_EQ(0, cfg_read_tag(L"/first_run \"/guid=abcd\"", tag));
    EXPECT_STREQ(L"", tag);

    const wchar_t *bad[] = {L"ab\\c",
                            L"a/bc",
                            L"ab:c",
                            L"ab.c",
                            L"a bc",
                            L"..\\a",
                            L"",
                            L"ab\x00e9"
                            L"c"};
    for (const wchar_t *t : bad) {
        wchar_t copy[CFG_TAG_CHARS] = {};
        wcsncpy(copy, t, CFG_TAG_CHARS - 1);
        EXPECT_EQ(0, cfg_tag_is_valid(copy)) << t;
    }
}

TEST(CfgSwitches, QuotedPathNeedsBothQuotes)
{
    wchar_t out[FILE_PATH_CHARS];
    EXPECT_EQ(1, cfg_quoted_path(L" \"C:\\a b\\x.dll\" /guid=abcd", out, FILE_PATH_CHARS));
    EXPECT_STREQ(L"C:\\a b\\x.dll", out);
    EXPECT_EQ(0, cfg_quoted_path(L" C:\\x.dll", out, FILE_PATH_CHARS));
    EXPECT_EQ(0, cfg_quoted_path(L" \"C:\\x.dll", out, FILE_PATH_CHARS));
    EXPECT_EQ(0, cfg_quoted_path(L" \"\"", out, FILE_PATH_CHARS));
    std::wstring longer = L"\"" + std::wstring(FILE_PATH_CHARS, L'a') + L"\"";
    EXPECT_EQ(0, cfg_quoted_path(longer.c_str(), out, FILE_PATH_CHARS));
}

} // namespace
