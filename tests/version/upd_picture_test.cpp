// The information picture: fetched through the stand-in library from the tests' server, and decoded.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "upd_dialogs.h"
#include "upd_net.h"
#include "version_fixture.h"
#include "file_util.h" // FILE_PATH_CHARS

namespace {

// kdsinet.dll taken from the stand-ins' folder, with a short time-out, for one test.
struct library_scope {
    library_scope()
    {
        wcscpy(upd_program_folder, (test_bin_dir() + L"\\standins").c_str());
        SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", L"1500");
    }
    ~library_scope()
    {
        upd_program_folder[0] = 0;
        SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", nullptr);
    }
};

std::wstring temp_file(const wchar_t *name)
{
    wchar_t temp[FILE_PATH_CHARS];
    GetTempPathW(FILE_PATH_CHARS, temp);
    std::wstring path = temp;
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path + name;
}

LONGLONG file_size(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (LONGLONG)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

TEST(UpdPicture, DownloadStoresTheWholeBodyUnderTheNameFromTheAddress)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    std::string bmp = bmp_file(31, 7, 0x102030);
    http_reply reply;
    reply.body = bmp;
    server.serve("/pics/news.bmp", reply);

    wchar_t path[FILE_PATH_CHARS];
    ASSERT_EQ(1, upd_download_to_temp((server.base() + L"/pics/news.bmp").c_str(), path));
    EXPECT_EQ(temp_file(L"_kds_infopage_news.bmp"), std::wstring(path));
    EXPECT_EQ(bmp, test_read_file(path));

    HBITMAP bitmap = pic_from_file(path);
    ASSERT_NE(nullptr, bitmap);
    BITMAP info;
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(31, info.bmWidth);
    EXPECT_EQ(7, info.bmHeight);
    DeleteObject(bitmap);
}

TEST(UpdPicture, FailedFetchesGiveNoPicture)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    http_reply missing;
    missing.status = 404;
    missing.body = bmp_file(2, 2);
    server.serve("/missing.bmp", missing);
    server.serve("/empty.bmp", http_reply());
    http_reply slow;
    slow.body = bmp_file(2, 2);
    slow.delay_headers_ms = 5000;
    server.serve("/slow.bmp", slow);

    const std::wstring base = server.base();
    struct fetch_case {
        std::wstring url;
        const char *why;
    } cases[] = {
        {base + L"/missing.bmp", "status 404"},
        {base + L"/empty.bmp", "empty body"},
        {base + L"/slow.bmp", "no reply within the time-out"},
        {base + L"/page?name=x.bmp", "query in the name: nothing requested"},
        {base + L"/a%5C..%5Cx.bmp", "escaped separators in the name: nothing requested"},
        {L"file:///C:/windows/win.ini", "not a web address"},
        {base + L"/a b.bmp", "blank in the address"},
    };
    for (const fetch_case &c : cases) {
        wchar_t path[FILE_PATH_CHARS];
        EXPECT_EQ(0, upd_download_to_temp(c.url.c_str(), path)) << c.why;
    }
    std::vector<std::string> seen = server.requests();
    for (const std::string &r : seen)
        EXPECT_TRUE(r == "/missing.bmp" || r == "/empty.bmp" || r == "/slow.bmp") << r;
}

TEST(UpdPicture, HugePictureIsCutAtTheCapAndRefused)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    library_scope library;
    http_reply huge;
    huge.body = bmp_file(4, 4);
    huge.filler_bytes = (size_t)UPD_PICTURE_MAX_BYTES + 4 * 1024 * 1024;
    server.serve("/huge.bmp", huge);
    http_reply at_cap;
    at_cap.body = bmp_file(4, 4);
    at_cap.filler_bytes = (size_t)UPD_PICTURE_MAX_BYTES - at_cap.body.size();
    server.serve("/atcap.bmp", at_cap);

    wchar_t path[FILE_PATH_CHARS];
    EXPECT_EQ(0, upd_download_to_temp((server.base() + L"/huge.bmp").c_str(), path));
    LONGLONG stored = file_size(temp_file(L"_kds_infopage_huge.bmp"));
    EXPECT_GE(stored, 0);
    EXPECT_LE(stored, (LONGLONG)UPD_PICTURE_MAX_BYTES);

    // Exactly at the cap is still a picture file.
    EXPECT_EQ(1, upd_download_to_temp((server.base() + L"/atcap.bmp").c_str(), path));
    EXPECT_EQ((LONGLONG)UPD_PICTURE_MAX_BYTES, file_size(path));
}

TEST(UpdPicture, NoLibraryNoPicture)
{
    test_http_server server;
    ASSERT_TRUE(server.running());
    http_reply reply;
    reply.body = bmp_file(2, 2);
    server.serve("/p.bmp", reply);
    std::wstring empty = test_make_temp_dir(L"nolib");
    wcscpy(upd_program_folder, empty.c_str());
    wchar_t path[FILE_PATH_CHARS];
    EXPECT_EQ(0, upd_download_to_temp((server.base() + L"/p.bmp").c_str(), path));
    upd_program_folder[0] = 0;
    test_remove_tree(empty);
    EXPECT_EQ(0u, server.requests().size());
}

// The smallest GIF: one pixel.
const unsigned char gif_1x1[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// A 16 x 16 icon file with a 32-bit image.
std::string ico_file()
{
    std::string image = le32(40) + le32(16) + le32(32) + std::string("\x01\x00\x20\x00", 4) + le32(0) + le32(0) +
                        le32(0) + le32(0) + le32(0) + le32(0);
    image += std::string(16 * 16 * 4, '\x7F') + std::string(16 * 4, '\0');
    std::string head = std::string("\0\0\x01\0\x01\0", 6) + std::string("\x10\x10\0\0\x01\0\x20\0", 8) +
                       le32((uint32_t)image.size()) + le32(22);
    return head + image;
}

TEST(UpdPicture, OnlyBmpJpegAndGifSignaturesAreDecoded)
{
    std::string bmp = bmp_file(5, 3, 0xFF0000);
    std::string gif(reinterpret_cast<const char *>(gif_1x1), sizeof gif_1x1);
    std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(64, '\0');
    struct decode_case {
        const char *name;
        std::string bytes;
        int width; // 0: no picture
        int height;
    } cases[] = {
        {"bmp", bmp, 5, 3},
        {"gif", gif, 1, 1},
        {"icon", ico_file(), 0, 0},
        {"png signature", png, 0, 0},
        {"one byte", std::string("B"), 0, 0},
        {"text", std::string("<html>not a picture</html>"), 0, 0},
    };
    for (const decode_case &c : cases) {
        HBITMAP bitmap = pic_from_memory((uint32_t)c.bytes.size(), c.bytes.data());
        EXPECT_EQ(c.width != 0, bitmap != nullptr) << c.name;
        if (!bitmap)
            continue;
        BITMAP info;
        ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
        EXPECT_EQ(c.width, info.bmWidth) << c.name;
        EXPECT_EQ(c.height, info.bmHeight) << c.name;
        DeleteObject(bitmap);
    }
    EXPECT_EQ(nullptr, pic_from_memory(0, bmp.data()));
    EXPECT_EQ(nullptr, pic_from_memory(4, nullptr));
    EXPECT_EQ(1, pic_has_known_signature(3, "\xFF\xD8\xFF"));
    EXPECT_EQ(0, pic_has_known_signature(2, "\xFF\xD8"));
}

TEST(UpdPicture, DecodingLeavesTheCallersComApartmentAlone)
{
    // A caller in a multithreaded apartment: the picture code's own initialisation fails there and must
    // not uninitialise what the caller set up.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    std::string bmp = bmp_file(2, 2);
    HBITMAP bitmap = pic_from_memory((uint32_t)bmp.size(), bmp.data());
    if (bitmap)
        DeleteObject(bitmap);
    // Still initialised as multithreaded: asking again answers S_FALSE, not S_OK.
    HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(S_FALSE, again);
    if (SUCCEEDED(again))
        CoUninitialize();
    CoUninitialize();
}

} // namespace

namespace {

// A library that plays back a list of read counts, filling what it claims with bytes 'p'.
std::vector<int> played_counts;
size_t played_next;

int WINAPI played_read(void *, void *buffer, int size)
{
    if (played_next >= played_counts.size())
        return 0;
    int n = played_counts[played_next++];
    if (n > 0)
        memset(buffer, 'p', (size_t)(n < size ? n : size));
    return n;
}

TEST(UpdPicture, StoreStopsOnNothingMoreAndFailsOnBadCountsOrWrites)
{
    upd_inet inet = {};
    inet.read = played_read;
    std::wstring dir = test_make_temp_dir(L"store");
    std::wstring path = dir + L"\\body.bin";
    const int chunk = UPD_PICTURE_CHUNK;
    const int chunks_at_cap = UPD_PICTURE_MAX_BYTES / UPD_PICTURE_CHUNK;
    struct store_case {
        const char *name;
        std::vector<int> counts;
        int announced; // what the reply said the body holds; -1: unknown
        int ok;
        LONGLONG stored; // -1: not looked at
    } cases[] = {
        {"two pieces then the end", {chunk, 10, 0}, chunk + 10, 1, chunk + 10},
        {"two pieces then the end of a reply that stated no length", {chunk, 10, 0}, -1, 0, chunk + 10},
        {"a count below 0: the body is broken", {100, -1, 50}, -1, 0, 100},
        {"nothing at all", {0}, -1, 0, 0},
        {"negative at once", {-5}, -1, 0, 0},
        {"more than the piece asked for", {100, chunk + 1}, -1, 0, 100},
        {"one byte short of the announced size", {chunk, 9, 0}, chunk + 10, 0, chunk + 9},
        {"announced 0, a body came", {10, 0}, 0, 0, 10},
        {"more than announced", {chunk, 10, 0}, chunk + 9, 0, chunk + 10},
        {"exactly the cap", std::vector<int>(chunks_at_cap, chunk), UPD_PICTURE_MAX_BYTES, 1,
         (LONGLONG)UPD_PICTURE_MAX_BYTES},
        {"one byte past the cap",
         [&] {
             std::vector<int> v(chunks_at_cap, chunk);
             v.push_back(1);
             return v;
         }(),
         -1, 0, (LONGLONG)UPD_PICTURE_MAX_BYTES},
    };
    for (const store_case &c : cases) {
        played_counts = c.counts;
        played_next = 0;
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_EQ(c.ok, upd_store_body(inet, nullptr, file, c.announced)) << c.name;
        CloseHandle(file);
        EXPECT_EQ(c.stored, file_size(path)) << c.name;
    }

    // A file that takes no writes: the first piece fails the fetch.
    played_counts = {100, 0};
    played_next = 0;
    HANDLE read_only =
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, read_only);
    EXPECT_EQ(0, upd_store_body(inet, nullptr, read_only, 100));
    CloseHandle(read_only);
    test_remove_tree(dir);
}

} // namespace
