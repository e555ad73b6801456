// Clipboard export: the private block and the CF_DIB read back from the clipboard byte for byte, row
// order, long names and metadata, an image that cannot be locked, and the fallback to clipboard.bin
// with the clipboard held by another thread, and the error path.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "clip_export.h"
#include "seam_scope.h"
#include "test_util.h"
#include "view_bubble.h"

namespace {

std::vector<std::string> sounds;
BOOL record_beep(DWORD frequency, DWORD ms)
{
    sounds.push_back("beep " + std::to_string(frequency) + " " + std::to_string(ms));
    return TRUE;
}
BOOL record_message_beep(UINT type)
{
    sounds.push_back("message beep " + std::to_string(type));
    return TRUE;
}

// Holds the clipboard open from another thread while it lives.
struct clipboard_holder {
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool held = false;
    std::thread thread;
    clipboard_holder()
    {
        thread = std::thread([this] {
            held = OpenClipboard(nullptr) != FALSE;
            SetEvent(opened);
            WaitForSingleObject(release, INFINITE);
            if (held)
                CloseClipboard();
        });
        WaitForSingleObject(opened, 10000);
    }
    ~clipboard_holder()
    {
        SetEvent(release);
        thread.join();
        CloseHandle(opened);
        CloseHandle(release);
    }
};

// The private block written from its table: the oracle for images other than the worked example.
std::string expected_block(uint32_t w, uint32_t h, const std::vector<uint32_t> &px, const std::wstring &name,
                           const std::string &meta)
{
    std::string b = "CLiP";
    auto u32 = [&b](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back((char)(v >> (8 * k)));
    };
    u32(w);
    u32(h);
    u32(0);
    u32((uint32_t)meta.size());
    for (size_t i = 0; i < 64; ++i) {
        wchar_t c = i < 63 && i < name.size() ? name[i] : 0;
        b.push_back((char)(c & 0xFF));
        b.push_back((char)(c >> 8));
    }
    for (uint32_t v : px)
        u32(v);
    return b + meta;
}

class ClipExport : public ::testing::Test {
protected:
    rst_image img = {};
    HWND owner = nullptr;
    seam_scope<clip_sys_calls> sounds_seam{clip_sys};

    void SetUp() override
    {
        rst_init();
        owner = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(0u, clip_init_paths());
        DeleteFileW(clip_file_path);
        sounds.clear();
        clip_sys.beep = record_beep;
        clip_sys.message_beep = record_message_beep;
        view_show_bubble(nullptr, 0);
    }
    void TearDown() override
    {
        rst_image_free(&img);
        DestroyWindow(owner);
        DeleteFileW(clip_file_path);
        RemoveDirectoryW(clip_file_path);
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    // A DIB-section image of w x h pixels, row by row, top row first.
    void make_image(uint32_t w, uint32_t h, const std::vector<uint32_t> &px)
    {
        ASSERT_EQ(1, rst_image_create(&img, (int32_t)w, (int32_t)h));
        uint32_t *p = rst_lock(&img, 0);
        ASSERT_NE(nullptr, p);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                p[y * img.stride + x] = px[y * w + x];
        rst_unlock(&img, 0);
    }
    // The bytes the clipboard holds in format, and whether it holds it.
    static bool clipboard_bytes(UINT format, std::string *out)
    {
        out->clear();
        if (!OpenClipboard(nullptr))
            return false;
        HANDLE data = GetClipboardData(format);
        const char *p = data ? (const char *)GlobalLock(data) : nullptr;
        if (p) {
            out->assign(p, GlobalSize(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return p != nullptr;
    }
    static bool file_there() { return GetFileAttributesW(clip_file_path) != INVALID_FILE_ATTRIBUTES; }
};

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int v : list)
        s.push_back((char)v);
    return s;
}

TEST_F(ClipExport, TheTwoByOneExampleInBothFormats)
{
    make_image(2, 1, {0x00112233u, 0x80445566u}); // bytes 33 22 11 00 and 66 55 44 80
    std::string block = "CLiP" + bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + bytes({'a', 0, 'b', 0}) +
                        std::string(124, '\0') + bytes({0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x80});
    ASSERT_EQ(156u, block.size());

    HGLOBAL built = nullptr;
    ASSERT_EQ(156u, clip_build_block(&img, &built, L"ab", nullptr, 0));
    ASSERT_NE(nullptr, built);
    EXPECT_GE(GlobalSize(built), 156u + 16u);
    EXPECT_EQ(block, std::string((const char *)built, 156));
    GlobalFree(built);

    EXPECT_EQ(1, clip_copy_image(&img, owner, L"ab", nullptr, 0));
    std::string got;
    ASSERT_TRUE(clipboard_bytes(clip_format_id, &got));
    EXPECT_EQ(block, got);
    ASSERT_TRUE(clipboard_bytes(CF_DIB, &got));
    std::string dib = bytes({40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 8, 0, 0, 0}) +
                      std::string(16, '\0') + bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}) +
                      bytes({0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0x7F}) + std::string(52, '\0');
    ASSERT_EQ(112u, dib.size());
    EXPECT_EQ(dib, got);
    EXPECT_FALSE(file_there());
    EXPECT_TRUE(sounds.empty());
    EXPECT_STREQ(L"CLIPBOARD\nImage copied to SYSTEM clipboard", view_bubble_text);
}

TEST_F(ClipExport, RowOrderLongNameAndMetadata)
{
    const uint32_t a = 0x01A0B0C0u, b = 0xFE102030u; // top, bottom
    make_image(1, 2, {a, b});
    std::wstring name;
    for (int i = 0; i < 70; ++i)
        name += (wchar_t)(L'A' + i % 26 + (i == 5 ? 0x400 : 0)); // one character beyond Latin-1
    std::string meta(4096, '\0');
    for (size_t i = 0; i < meta.size(); ++i)
        meta[i] = (char)(i * 7 + 1);

    EXPECT_EQ(1, clip_copy_image(&img, owner, name.c_str(), meta.data(), (uint32_t)meta.size()));
    std::string got;
    ASSERT_TRUE(clipboard_bytes(clip_format_id, &got));
    EXPECT_EQ(expected_block(1, 2, {a, b}, name, meta), got);
    ASSERT_EQ(148u + 8u + 4096u, got.size());
    EXPECT_EQ(meta, got.substr(156));
    EXPECT_EQ(0, got[20 + 2 * 63]); // the 64th character is the terminator
    ASSERT_TRUE(clipboard_bytes(CF_DIB, &got));
    ASSERT_EQ(8u + 104u, got.size()); // no metadata in the DIB
    uint32_t first, second;
    memcpy(&first, got.data() + 52, 4);
    memcpy(&second, got.data() + 56, 4);
    EXPECT_EQ(b ^ 0xFF000000u, first); // bottom row first
    EXPECT_EQ(a ^ 0xFF000000u, second);
}

TEST_F(ClipExport, AnImageThatCannotBeLockedGivesZeroPixelsAndNoDib)
{
    rst_image broken = {};
    broken.kind = RST_KIND_MEM;
    broken.bits_per_pixel = 32;
    broken.width = 2;
    broken.height = 1;
    broken.stride = 2; // and no pixels
    EXPECT_EQ(0u, clip_build_block(&broken, nullptr, L"x", nullptr, 0));

    EXPECT_EQ(1, clip_copy_image(&broken, owner, L"x", nullptr, 0));
    std::string got;
    ASSERT_TRUE(clipboard_bytes(clip_format_id, &got));
    EXPECT_EQ(expected_block(2, 1, {0, 0}, L"x", ""), got);
    EXPECT_FALSE(clipboard_bytes(CF_DIB, &got));
}

TEST_F(ClipExport, AHeldClipboardFallsBackToTheFileUntilTheNextCopy)
{
    make_image(3, 2, {1, 2, 3, 0x80000004u, 5, 6});
    std::string meta = "MARK" + std::string("Key=value");
    {
        clipboard_holder holder;
        ASSERT_TRUE(holder.held);
        EXPECT_EQ(1, clip_copy_image(&img, owner, L"held", meta.data(), (uint32_t)meta.size()));
    }
    EXPECT_EQ(expected_block(3, 2, {1, 2, 3, 0x80000004u, 5, 6}, L"held", meta), test_read_file(clip_file_path));
    EXPECT_EQ(std::vector<std::string>{"beep 2000 200"}, sounds);
    EXPECT_STREQ(L"CLIPBOARD\nImage copied to INTERNAL clipboard", view_bubble_text);

    // With the clipboard free again the copy goes there and the file is gone.
    EXPECT_EQ(1, clip_copy_image(&img, owner, L"free", nullptr, 0));
    EXPECT_FALSE(file_there());
    EXPECT_STREQ(L"CLIPBOARD\nImage copied to SYSTEM clipboard", view_bubble_text);
}

TEST_F(ClipExport, NeitherClipboardNorFileIsAnError)
{
    make_image(1, 1, {7});
    ASSERT_TRUE(CreateDirectoryW(clip_file_path, nullptr)); // the file cannot be created
    {
        clipboard_holder holder;
        EXPECT_EQ(0, clip_copy_image(&img, owner, L"x", nullptr, 0));
    }
    EXPECT_EQ((std::vector<std::string>{"beep 2000 200", "message beep " + std::to_string(MB_ICONHAND)}), sounds);
    EXPECT_STREQ(L"CLIPBOARD ERROR\nImage NOT copied!", view_bubble_text);
}

} // namespace
