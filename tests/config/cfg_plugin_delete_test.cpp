// Which plug-in paths "/delete_plugin" accepts, and the companions it forms.
#include <gtest/gtest.h>

#include <string>

#include "cfg_plugin_delete.h"
#include "cfg_state.h"

namespace {

TEST(CfgPluginDelete, OnlyDllsDirectlyInThePluginsFolder)
{
    const wchar_t *folder = L"C:\\Kds.v2\\Plugins";
    struct {
        const wchar_t *given;
        int ok;
        const wchar_t *full;
    } cases[] = {
        {L"C:\\Kds.v2\\Plugins\\a.dll", 1, L"C:\\Kds.v2\\Plugins\\a.dll"},
        {L"c:\\KDS.V2\\plugins\\A.B.DLL", 1, L"c:\\KDS.V2\\plugins\\A.B.DLL"},
        {L"C:/Kds.v2/Plugins/a.dll", 1, L"C:\\Kds.v2\\Plugins\\a.dll"},
        {L"C:\\Kds.v2\\Plugins\\sub\\..\\a.dll", 1, L"C:\\Kds.v2\\Plugins\\a.dll"},
        {L"C:\\Kds.v2\\Plugins\\..\\a.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\sub\\a.dll", 0, L""},
        {L"C:\\Kds.v2\\PluginsX\\a.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugin\\a.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\a.ini", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\a:b.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\*.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\a?.dll", 0, L""},
        {L"C:\\Kds.v2\\Plugins", 0, L""},
        {L"C:\\Kds.v2\\Plugins\\", 0, L""},
        {L"", 0, L""},
    };
    for (const auto &c : cases) {
        wchar_t out[FILE_PATH_CHARS];
        EXPECT_EQ(c.ok, plug_delete_path_ok(c.given, folder, out)) << c.given;
        EXPECT_STREQ(c.full, out) << c.given;
    }
    std::wstring longer = std::wstring(L"C:\\Kds.v2\\Plugins\\") + std::wstring(250, L'a') + L".dll";
    wchar_t out[FILE_PATH_CHARS];
    EXPECT_EQ(0, plug_delete_path_ok(longer.c_str(), folder, out));
}

TEST(CfgPluginDelete, CompanionsComeFromTheFileNameOnly)
{
    struct {
        const wchar_t *dll, *ext, *out;
    } cases[] = {
        {L"C:\\a.v2\\Plugins\\x.dll", L".ini", L"C:\\a.v2\\Plugins\\x.ini"},
        {L"C:\\a.v2\\Plugins\\x.y.dll", L".pqs", L"C:\\a.v2\\Plugins\\x.y.pqs"},
        {L"C:\\a.v2\\Plugins\\x", L".cfg", L""}, // the dot of the folder is not the name's
    };
    for (const auto &c : cases) {
        wchar_t out[FILE_PATH_CHARS];
        EXPECT_EQ(c.out[0] ? 1 : 0, plug_companion_path(c.dll, c.ext, out)) << c.dll;
        EXPECT_STREQ(c.out, out) << c.dll;
    }
}

} // namespace
