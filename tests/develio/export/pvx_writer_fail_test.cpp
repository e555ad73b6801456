// The pvx writer's failures: statuses, what is left on disk (by name: the old file as it was and no
// temporary file; through a handle: what was written up to the failure), the system's error code, and
// every buffer, section and lock released exactly once; the page-file stand-in for the stream buffer.
#include <gtest/gtest.h>

#include "pvx_test_util.h"
#include "pvx_writer.h"
#include "seam_scope.h"
#include "test_util.h"

#include <stddef.h>
#include <string.h>

namespace {

// Counts what the writer obtains and releases through its platform calls, and fails the n-th of a kind
// on request (0 = never).
struct seam_state {
    pvx_sys_calls real;
    int allocs, frees, sections, closes, maps, unmaps, locks, unlocks, writes;
    int fail_alloc, fail_section, fail_map, fail_write, fail_lock;
};
seam_state seam;

void *seam_alloc(size_t size)
{
    if (++seam.allocs == seam.fail_alloc) {
        --seam.allocs;
        seam.fail_alloc = -seam.fail_alloc; // fails once; later calls count on
        return nullptr;
    }
    return seam.real.alloc_fixed(size);
}

void seam_free(void *p)
{
    ++seam.frees;
    seam.real.free_fixed(p);
}

HANDLE seam_section(uint64_t size)
{
    if (seam.fail_section)
        return nullptr;
    HANDLE h = seam.real.create_section(size);
    seam.sections += h != nullptr;
    return h;
}

void *seam_map(HANDLE h, size_t size)
{
    if (seam.fail_map)
        return nullptr;
    void *p = seam.real.map_section(h, size);
    seam.maps += p != nullptr;
    return p;
}

BOOL seam_unmap(void *p)
{
    ++seam.unmaps;
    return seam.real.unmap_section(p);
}

BOOL seam_close(HANDLE h)
{
    ++seam.closes;
    return seam.real.close_handle(h);
}

BOOL seam_write(HANDLE f, const void *data, DWORD size, DWORD *written)
{
    if (++seam.writes == seam.fail_write) {
        *written = 0; // a short write: nothing of the record reached the file
        return TRUE;
    }
    return seam.real.write_file(f, data, size, written);
}

uint32_t *seam_lock(rst_image *img, uint32_t flags)
{
    if (seam.fail_lock)
        return nullptr;
    uint32_t *p = seam.real.lock(img, flags);
    seam.locks += p != nullptr;
    return p;
}

int seam_unlock(rst_image *img, uint32_t flags)
{
    ++seam.unlocks;
    return seam.real.unlock(img, flags);
}

class PvxWriterFailures : public testing::Test {
protected:
    seam_scope<pvx_sys_calls> writer_seam{pvx_sys};
    void SetUp() override
    {
        memset(&seam, 0, sizeof seam);
        seam.real = pvx_sys_system;
        pvx_sys = {seam_alloc, seam_free,  seam_section, seam_map,   seam_unmap,
                   seam_close, seam_write, seam_lock,    seam_unlock};
        dir = test_make_temp_dir(L"pvxfail");
    }
    void TearDown() override { test_remove_tree(dir); }
    // Sets the failures of one case and zeroes the counts.
    void arm(int alloc, int section, int map, int write, int lock)
    {
        memset(&seam.allocs, 0, sizeof seam - offsetof(seam_state, allocs));
        seam.fail_alloc = alloc;
        seam.fail_section = section;
        seam.fail_map = map;
        seam.fail_write = write;
        seam.fail_lock = lock;
    }
    // The write beneath the one by name, into a new file at path: its result, and the file's bytes in *left.
    static int write_through_handle(const pvx_layer_desc &layer, const std::wstring &path, pvx_save_options *opt,
                                    std::string *left)
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        int result = pvx_write_handle(&layer, h, opt);
        CloseHandle(h);
        *left = test_read_file(path);
        DeleteFileW(path.c_str());
        return result;
    }
    void expect_all_released()
    {
        EXPECT_EQ(seam.frees, seam.allocs) << "fixed memory blocks";
        EXPECT_EQ(seam.closes, seam.sections) << "page-file sections";
        EXPECT_EQ(seam.unmaps, seam.maps) << "section views";
        EXPECT_EQ(seam.unlocks, seam.locks) << "image locks";
    }
    std::wstring dir;
};

// Header (16) and the creator note chunk: what every failure before the layer chunk leaves.
size_t header_and_note(const std::string &file)
{
    return file.size() < 20 ? 0 : 16 + ((uint8_t)file[18] | (uint8_t)file[19] << 8);
}

TEST_F(PvxWriterFailures, EachFailureStopsCleanly)
{
    struct fail_case {
        const char *what;
        int alloc, section, map, write, lock;
        int stop; // where the file ends: 0..6 = after that many writes of the run, -1 header and note
    } cases[] = {
        {"stream buffer and page-file section", 1, 1, 0, 0, 0, -1},
        {"stream buffer and section view", 1, 0, 1, 0, 0, -1},
        {"first work buffer", 2, 0, 0, 0, 0, -1},
        {"second work buffer", 3, 0, 0, 0, 0, -1},
        {"image lock", 0, 0, 0, 0, 1, -1},
        {"header write", 0, 0, 0, 1, 0, 0},
        {"note head write", 0, 0, 0, 2, 0, 1},
        {"note write", 0, 0, 0, 3, 0, 2},
        {"layer chunk write", 0, 0, 0, 4, 0, 3},
        {"data chunk write", 0, 0, 0, 5, 0, 4},
        {"payload write", 0, 0, 0, 6, 0, 5},
        {"end chunk write", 0, 0, 0, 7, 0, 6},
    };
    pvx_test_image img = pvx_test_make_image(50, 40);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 50; ++x)
            img.at(x, y) = (x * 5 + y) * 0x010203u;
    pvx_layer_desc layer = pvx_test_layer(img);

    // A run that succeeds gives the sizes of the seven writes to compare with.
    std::wstring good = dir + L"\\good.pvx";
    pvx_save_options opt = {};
    ASSERT_EQ(pvx_write_file(&layer, good.c_str(), &opt), 1);
    EXPECT_EQ(opt.status, 1u);
    ASSERT_EQ(seam.writes, 7);
    expect_all_released();
    std::string whole = test_read_file(good);
    size_t note_end = header_and_note(whole);
    size_t chunk_end = note_end + 92 + 28;
    const size_t ends[7] = {0, 16, 20, note_end, note_end + 92, chunk_end, whole.size() - 4};
    const std::string before = "a picture saved earlier";

    for (const fail_case &c : cases) {
        SCOPED_TRACE(c.what);
        // By name: the file saved earlier stays as it was, and nothing else is left beside it.
        std::wstring path = dir + L"\\fail.pvx";
        ASSERT_TRUE(test_write_file(path, before.data(), before.size()));
        arm(c.alloc, c.section, c.map, c.write, c.lock);
        opt.status = 0;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(pvx_write_file(&layer, path.c_str(), &opt), 0);
        EXPECT_NE(GetLastError(), (DWORD)ERROR_SUCCESS);
        EXPECT_EQ(opt.status, 3u);
        expect_all_released();
        EXPECT_EQ(test_read_file(path), before);
        EXPECT_EQ(test_list_dir(dir), (std::vector<std::wstring>{L"fail.pvx", L"good.pvx"}));
        DeleteFileW(path.c_str());

        // The write beneath it stops where the failure came: the file holds what was written up to it.
        arm(c.alloc, c.section, c.map, c.write, c.lock);
        opt.status = 0;
        std::string left;
        EXPECT_EQ(write_through_handle(layer, path, &opt, &left), 0);
        EXPECT_EQ(opt.status, 3u);
        expect_all_released();
        size_t expected = c.stop < 0 ? note_end : ends[c.stop];
        EXPECT_EQ(left.size(), expected);
        EXPECT_EQ(left, whole.substr(0, left.size())) << "the file holds what was written up to the failure";
    }
}

// When fixed memory for the stream cannot be had, a page-file section of the same size holds it, and
// the file is the same.
TEST_F(PvxWriterFailures, PageFileSectionStandsIn)
{
    pvx_test_image img = pvx_test_make_image(300, 250);
    for (uint32_t y = 0; y < 250; ++y)
        for (uint32_t x = 0; x < 300; ++x)
            img.at(x, y) = ((x / 7) * 0x030201u + y * 0x010000u) & 0xFFFFFF;
    pvx_layer_desc layer = pvx_test_layer(img);
    const char meta[] = "MARKTitle=page file\r\n";
    layer.meta = meta;
    layer.meta_size = sizeof meta - 1;
    pvx_save_options opt = {};
    ASSERT_EQ(pvx_test_write_case("page_file_normal", layer, &opt, "mode=0\nplanes=3\n"), 1);
    int normal_allocs = seam.allocs;

    memset(&seam.allocs, 0, sizeof seam - offsetof(seam_state, allocs));
    seam.fail_alloc = 1;
    ASSERT_EQ(pvx_test_write_case("page_file_section", layer, &opt, "mode=0\nplanes=3\n"), 1);
    EXPECT_EQ(opt.status, 1u);
    EXPECT_EQ(seam.sections, 1);
    EXPECT_EQ(seam.maps, 1);
    EXPECT_EQ(seam.allocs, normal_allocs - 1);
    expect_all_released();
    std::wstring base = pvx_test_case_dir();
    EXPECT_TRUE(test_read_file(base + L"\\page_file_normal.pvx") == test_read_file(base + L"\\page_file_section.pvx"));
}

TEST_F(PvxWriterFailures, NoFileWhenItCannotBeCreated)
{
    pvx_test_image img = pvx_test_make_image(4, 4);
    pvx_layer_desc layer = pvx_test_layer(img);
    pvx_save_options opt = {};
    std::wstring path = dir + L"\\missing folder\\x.pvx";
    EXPECT_EQ(pvx_write_file(&layer, path.c_str(), &opt), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND) << "the system's code stays for the caller";
    EXPECT_EQ(opt.status, 2u);
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(seam.allocs + seam.locks + seam.writes, 0);

    opt.status = 0;
    EXPECT_EQ(pvx_write_file(nullptr, (dir + L"\\none.pvx").c_str(), &opt), 0);
    EXPECT_EQ(opt.status, 1u);
    EXPECT_TRUE(test_list_dir(dir).empty());
}

// The last step, putting the whole file in place, can fail too: a folder of that name, or a file held
// open by another program without sharing. The target stays as it was and the temporary file goes.
TEST_F(PvxWriterFailures, AFailedRenameLeavesTheTargetAndNoTemporaryFile)
{
    pvx_test_image img = pvx_test_make_image(6, 5);
    pvx_layer_desc layer = pvx_test_layer(img);
    pvx_save_options opt = {};

    std::wstring folder = dir + L"\\taken.pvx";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(test_write_file(folder + L"\\inside", "x", 1));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(pvx_write_file(&layer, folder.c_str(), &opt), 0);
    EXPECT_NE(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(opt.status, 3u);
    EXPECT_EQ(seam.writes, 7) << "the file was written whole before the rename failed";
    EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(test_read_file(folder + L"\\inside"), "x");
    EXPECT_EQ(test_list_dir(dir), std::vector<std::wstring>{L"taken.pvx"});

    std::wstring held = dir + L"\\held.pvx";
    const std::string before = "a picture saved earlier";
    ASSERT_TRUE(test_write_file(held, before.data(), before.size()));
    HANDLE other = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    opt.status = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(pvx_write_file(&layer, held.c_str(), &opt), 0);
    EXPECT_NE(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(opt.status, 3u);
    CloseHandle(other);
    EXPECT_EQ(test_read_file(held), before);
    EXPECT_EQ(test_list_dir(dir), (std::vector<std::wstring>{L"held.pvx", L"taken.pvx"}));
}

// Images the format cannot describe, pixels or a metadata block that cannot be read, are refused with
// status 3, and a file already at the path keeps its bytes. Beneath, what the record and the block show
// is refused before the first byte is written; what only the lock shows (the pixels) before the layer
// chunk, after the header and the creator note.
TEST_F(PvxWriterFailures, ImagesTheFormatCannotHold)
{
    static uint32_t row[65536 + 16];
    // Address space with nothing behind it: reading it faults.
    uint32_t *reserved = (uint32_t *)VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(reserved, nullptr);
    struct refuse_case {
        const char *what;
        uint32_t width, height, stride, kind;
        uint32_t *pixels;
        const void *meta;
        uint32_t meta_size;
        bool before_writing;
    } cases[] = {
        {"all-zero record", 0, 0, 0, 0, nullptr, nullptr, 0, true},
        {"plain memory without pixels", 16, 16, 16, RST_KIND_MEM, nullptr, nullptr, 0, false},
        {"width of 65,536", 65536, 1, 65536, RST_KIND_MEM, row, nullptr, 0, true},
        {"height of 65,536", 1, 65536, 1, RST_KIND_MEM, row, nullptr, 0, true},
        {"zero width", 0, 5, 0, RST_KIND_MEM, row, nullptr, 0, true},
        {"stream beyond 32-bit sizes", 65535, 65535, 65535, RST_KIND_MEM, row, nullptr, 0, true},
        {"rows overlapping", 8, 4, 4, RST_KIND_MEM, row, nullptr, 0, true},
        {"unreadable pixels", 16, 16, 16, RST_KIND_MEM, reserved, nullptr, 0, false},
        {"metadata size without a block", 4, 4, 4, RST_KIND_MEM, row, nullptr, 16, true},
        {"unreadable metadata block", 4, 4, 4, RST_KIND_MEM, row, reserved, 4096, true},
    };
    for (const refuse_case &c : cases) {
        SCOPED_TRACE(c.what);
        memset(&seam.allocs, 0, sizeof seam - offsetof(seam_state, allocs));
        pvx_layer_desc layer;
        memset(&layer, 0, sizeof layer);
        layer.image.kind = (uint8_t)c.kind;
        layer.image.width = c.width;
        layer.image.height = c.height;
        layer.image.stride = c.stride;
        layer.image.pixels = c.pixels;
        layer.meta = c.meta;
        layer.meta_size = c.meta_size;
        pvx_save_options opt = {};
        std::wstring path = dir + L"\\refused.pvx";
        const std::string before = "a picture saved earlier";
        ASSERT_TRUE(test_write_file(path, before.data(), before.size()));
        EXPECT_EQ(pvx_write_file(&layer, path.c_str(), &opt), 0);
        EXPECT_EQ(opt.status, 3u);
        EXPECT_EQ(test_read_file(path), before);
        EXPECT_EQ(test_list_dir(dir), std::vector<std::wstring>{L"refused.pvx"});
        // Nor is a file made where there was none.
        DeleteFileW(path.c_str());
        EXPECT_EQ(pvx_write_file(&layer, path.c_str(), &opt), 0);
        EXPECT_TRUE(test_list_dir(dir).empty());

        std::string left;
        EXPECT_EQ(write_through_handle(layer, path, &opt, &left), 0);
        EXPECT_EQ(opt.status, 3u);
        if (c.before_writing) {
            EXPECT_EQ(left.size(), 0u);
        } else {
            EXPECT_EQ(left.size(), header_and_note(left));
            EXPECT_GT(left.size(), 20u);
        }
        EXPECT_EQ(seam.allocs, 0) << "refused before any buffer was taken";
        expect_all_released();
    }
    VirtualFree(reserved, 0, MEM_RELEASE);
}

} // namespace
