// Addresses: what may be fetched or handed to the browser, the picture's file name, the endpoints.
#include <gtest/gtest.h>

#include <string>

#include "upd_dialogs.h"
#include "upd_net.h"
#include "version_fixture.h"
#include "file_util.h" // FILE_PATH_CHARS

namespace {

TEST(UpdAddress, OnlyWebAddressesMadeOfAddressCharactersPass)
{
    struct address_case {
        const wchar_t *url;
        bool ok;
    } cases[] = {
        {L"http://www.example.com/download/setup.exe", true},
        {L"HTTPS://Example.com:8443/a/b?x=1&y=%20#top", true},
        {L"http://127.0.0.1:8080/", true},
        {L"https://h/a_b-c~d.e!$'()*+,;=@[]", false}, // a quote
        {L"https://h/a_b-c~d.e!$()*+,;=@[]", true},
        {L"http://host", true},
        {L"http://", false},
        {L"http:///path", false},
        {L"http://:80/x", false},
        {L"https//host/x", false},
        {L"ftp://host/file", false},
        {L"file:///C:/Windows/notepad.exe", false},
        {L"C:\\Windows\\notepad.exe", false},
        {L"\\\\server\\share\\setup.exe", false},
        {L"javascript:alert(1)", false},
        {L"http://host/a b", false},
        {L"http://host/a\"b", false},
        {L"http://host/<script>", false},
        {L"http://host/a\\b", false},
        {L"http://host/a\tb", false},
        {L"http://host/a\x7F", false},
        {L"http://host/caf\u00E9", false},
        {L"http://host/a{b}", false},
        {L"http://host/a|b", false},
        {L" http://host/", false},
        // '%' only as an escaped byte: two hex digits after it, either case.
        {L"http://h/a%2Fb%c3%A9", true},
        {L"http://h/%41", true},
        {L"http://dl.test/u?n=%USERNAME%&c=%COMPUTERNAME%", false},
        {L"http://h/100%", false},
        {L"http://h/a%4", false},
        {L"http://h/a%4g", false},
        {L"http://h/a%%41", false},
        {L"http://h/a%G1", false},
        {L"", false},
    };
    for (const address_case &c : cases)
        EXPECT_EQ(c.ok, upd_is_web_address(c.url) != 0) << narrow(c.url);
    EXPECT_FALSE(upd_is_web_address(nullptr));
}

TEST(UpdAddress, PictureFileNameComesFromTheLastPartOnly)
{
    struct name_case {
        const wchar_t *url;
        const wchar_t *name; // null: no picture
    } cases[] = {
        {L"http://h/pics/news.jpg", L"_kds_infopage_news.jpg"},
        {L"http://h/pics/", L"_kds_infopage_temp.bin"},
        {L"news.jpg", L"_kds_infopage_temp.bin"},
        {L"http://h/a\\b\\c.gif", L"_kds_infopage_c.gif"},
        {L"http://h/x/Info_3-66.BMP", L"_kds_infopage_Info_3-66.BMP"},
        {L"http://h/page?x=1.jpg", nullptr},
        {L"http://h/a%5C..%5Cevil.bmp", nullptr},
        {L"http://h/a:b.bmp", nullptr},
        {L"http://h/a b.bmp", nullptr},
        {L"http://h/caf\u00E9.jpg", nullptr},
    };
    for (const name_case &c : cases) {
        wchar_t name[FILE_PATH_CHARS];
        int ok = upd_picture_file_name(c.url, name);
        EXPECT_EQ(c.name != nullptr, ok != 0) << narrow(c.url);
        EXPECT_STREQ(c.name ? c.name : L"", name) << narrow(c.url);
    }
    // The name may hold 259 characters, no more.
    std::wstring fits = L"http://h/" + std::wstring(259 - 14, L'a');
    std::wstring longer = fits + L"a";
    wchar_t name[FILE_PATH_CHARS];
    EXPECT_EQ(1, upd_picture_file_name(fits.c_str(), name));
    EXPECT_EQ(259u, wcslen(name));
    EXPECT_EQ(0, upd_picture_file_name(longer.c_str(), name));
}

TEST(UpdAddress, EndpointsAreHttpsUnlessPlainHttpIsAllowed)
{
    struct endpoint_case {
        const wchar_t *server;
        int allow_http;
        const wchar_t *url; // empty: not usable
    } cases[] = {
        {L"https://updates.example.org", 0, L"https://updates.example.org/version/kaldris_draw_kds.txt"},
        {L"https://updates.example.org/", 0, L"https://updates.example.org/version/kaldris_draw_kds.txt"},
        {L"http://127.0.0.1:8080", 0, L""},
        {L"http://127.0.0.1:8080", 1, L"http://127.0.0.1:8080/version/kaldris_draw_kds.txt"},
        {L"HTTPS://Mirror.example.org:444", 0, L"HTTPS://Mirror.example.org:444/version/kaldris_draw_kds.txt"},
        {L"ftp://updates.example.org", 1, L""},
        {L"https://bad host", 1, L""},
        {L"", 1, L""},
    };
    for (const endpoint_case &c : cases) {
        wchar_t url[FILE_PATH_CHARS];
        EXPECT_EQ(c.url[0] != 0, upd_endpoint_url_from(c.server, c.allow_http, url) != 0) << narrow(c.server);
        EXPECT_STREQ(c.url, url) << narrow(c.server);
    }
    std::wstring too_long = L"https://" + std::wstring(230, L'h');
    wchar_t url[FILE_PATH_CHARS];
    EXPECT_EQ(0, upd_endpoint_url_from(too_long.c_str(), 0, url));
}

TEST(UpdAddress, EndpointSettingsComeFromTheRegistryWithSecureDefaults)
{
    wchar_t url[FILE_PATH_CHARS];
    {
        endpoint_settings settings(L"http://127.0.0.1:1", L"https://mirror.example.org", false);
        EXPECT_EQ(0, upd_endpoint_url(0, url)) << "plain http without the setting";
        EXPECT_EQ(1, upd_endpoint_url(1, url));
        EXPECT_STREQ(L"https://mirror.example.org/version/kaldris_draw_kds.txt", url);
    }
    {
        endpoint_settings settings(L"http://127.0.0.1:1", L"http://127.0.0.1:2", true);
        EXPECT_EQ(1, upd_endpoint_url(0, url));
        EXPECT_STREQ(L"http://127.0.0.1:1/version/kaldris_draw_kds.txt", url);
    }
    {
        // A setting that is there but too long for a path is no endpoint, and not the built-in one either.
        std::wstring long_server = L"https://" + std::wstring(300, L'h');
        endpoint_settings settings(long_server, L"https://mirror.example.org", false);
        wcscpy(url, L"left from before");
        EXPECT_EQ(0, upd_endpoint_url(0, url));
        EXPECT_STREQ(L"", url);
        EXPECT_EQ(1, upd_endpoint_url(1, url));
    }
    // Without settings the defaults are https.
    HKEY key;
    bool has_settings = RegOpenKeyExW(HKEY_LOCAL_MACHINE, UPD_SETTINGS_KEY, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS;
    if (has_settings) {
        has_settings = RegQueryValueExW(key, UPD_SETTING_PRIMARY, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ASSERT_FALSE(has_settings) << "settings left behind";
    ASSERT_EQ(1, upd_endpoint_url(0, url));
    EXPECT_TRUE(upd_is_https(url));
    ASSERT_EQ(1, upd_endpoint_url(1, url));
    EXPECT_TRUE(upd_is_https(url));
}

} // namespace
