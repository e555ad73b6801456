// The open and save dialogs answered through the modal seam (record, seeding, shortcuts, the second
// question when ".pvx" names another file), the extension rule, the save command's outcomes with a
// failing write, one save dialog of the system driven from a timer, and a generated DNG opened and
// saved end to end.
#include <gtest/gtest.h>
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <string.h>

#include <string>
#include <vector>

#include "adj_curves.h"
#include "adj_render.h"
#include "app_state.h"
#include "camera_options.h"
#include "doc_open.h"
#include "doc_save.h"
#include "develop_fixture.h"
#include "test_deadline.h"
#include "dng_writer.h"
#include "meta_block.h"
#include "modal_answers.h"
#include "path_util.h"
#include "pipe_fixture.h"
#include "pvx_test_util.h"
#include "pvx_writer.h"
#include "raw_take.h"
#include "seam_scope.h"
#include "shortcut_fixture.h"
#include "status_bar.h"
#include "status_record.h"
#include "test_util.h"
#include "view_bubble.h"
#include "view_state.h"
#include "util_text.h"

namespace {

// Copies `choice` into the dialog's file buffer and says OK.
std::function<BOOL(OPENFILENAMEW *)> choose(const std::wstring &choice)
{
    return [choice](OPENFILENAMEW *ofn) {
        wcsncpy(ofn->lpstrFile, choice.c_str(), ofn->nMaxFile - 1);
        return TRUE;
    };
}

class DocFiles : public ::testing::Test {
protected:
    std::wstring dir;
    HWND owner = nullptr;
    seam_scope<pvx_sys_calls> writer_seam{pvx_sys};
    status_record status;

    void SetUp() override
    {
        rst_init();
        dir = test_make_temp_dir(L"docsave");
        develop_clear_document();
        app_instance = GetModuleHandleW(nullptr);
        owner = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        status.clear(); // what the tests' own steps report, not the set-up's
    }
    void TearDown() override
    {
        develop_clear_document();
        DestroyWindow(owner);
        test_remove_tree(dir);
    }

    std::wstring file(const wchar_t *name, const char *content = "old")
    {
        std::wstring path = dir + L"\\" + name;
        EXPECT_TRUE(test_write_file(path, content, strlen(content)));
        return path;
    }
    // A display image of distinct pixels and a "MARK" block with a text.
    static void make_document(uint32_t w, uint32_t h, const char *text)
    {
        ASSERT_EQ(1, rst_image_create(&view_state.display_image, (int32_t)w, (int32_t)h));
        uint32_t *px = rst_lock(&view_state.display_image, 0);
        ASSERT_NE(nullptr, px);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                px[y * view_state.display_image.stride + x] = 0x00010203u * (x + 1) + 0x00100000u * y;
        rst_unlock(&view_state.display_image, 0);
        meta_ref ref = {META_TAG_MARK, nullptr, nullptr, 0};
        ASSERT_EQ(1, meta_block_create(&ref));
        strcpy((char *)ref.data, text);
        view_state.markup_block = ref.block;
    }
};

TEST(DocPvxExtension, ReplacesOrAppendsInTheFilePartOnly)
{
    std::wstring fits_appended(255, L'n'), fits_replaced(255, L'r'), too_long(256, L'l');
    fits_replaced += L".CR2";
    const struct {
        std::wstring in, out;
        int result;
    } cases[] = {
        {L"C:\\a.b\\file", L"C:\\a.b\\file.pvx", 1},
        {L"D:\\raw\\x.CR2", L"D:\\raw\\x.pvx", 1},
        {L"x.png", L"x.pvx", 1},
        {L"x", L"x.pvx", 1},
        {L"C:\\a.b/file", L"C:\\a.b/file.pvx", 1},
        {L"C:/a.b\\c.d.tar", L"C:/a.b\\c.d.pvx", 1},
        {fits_appended, fits_appended + L".pvx", 1},
        {fits_replaced, std::wstring(255, L'r') + L".pvx", 1},
        {too_long, too_long, 0},
    };
    for (const auto &c : cases) {
        wchar_t buf[FILE_PATH_CHARS] = {};
        wcscpy(buf, c.in.c_str());
        EXPECT_EQ(c.result, doc_pvx_extension(buf)) << c.in.size();
        EXPECT_EQ(c.out, std::wstring(buf)) << c.in.size();
    }
}

TEST_F(DocFiles, OpenDialogRecordAndSeeding)
{
    std::wstring raw = file(L"shot.dng");
    struct seen_record {
        std::wstring file, initial_dir;
        OPENFILENAMEW ofn;
    } seen = {};
    modal_answers answers;
    answers.open_answer = [&](OPENFILENAMEW *ofn) {
        seen.ofn = *ofn;
        seen.file = ofn->lpstrFile;
        seen.initial_dir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : L"";
        return FALSE;
    };
    wchar_t path[FILE_PATH_CHARS];

    wcscpy(path, raw.c_str());
    EXPECT_EQ(0, doc_open_dialog(path, owner));
    EXPECT_EQ(raw, std::wstring(path)); // cancelled: unchanged
    EXPECT_EQ(raw, seen.file);
    EXPECT_EQ(L"", seen.initial_dir);
    EXPECT_EQ(sizeof(OPENFILENAMEW), seen.ofn.lStructSize);
    EXPECT_EQ(owner, seen.ofn.hwndOwner);
    EXPECT_EQ(app_instance, seen.ofn.hInstance);
    EXPECT_EQ(0, memcmp(L"All Files\0*.*\0", seen.ofn.lpstrFilter, sizeof(L"All Files\0*.*\0")));
    EXPECT_STREQ(L"Load RAW camera file", seen.ofn.lpstrTitle);
    EXPECT_EQ((DWORD)(OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY),
              seen.ofn.Flags);
    EXPECT_STREQ(L"raw", seen.ofn.lpstrDefExt);
    EXPECT_EQ(260u, seen.ofn.nMaxFile);

    wcscpy(path, dir.c_str());
    doc_open_dialog(path, owner);
    EXPECT_EQ(L"", seen.file);
    EXPECT_EQ(dir, seen.initial_dir);

    wcscpy(path, (dir + L"\\missing.dng").c_str());
    doc_open_dialog(path, owner);
    EXPECT_EQ(L"", seen.file);
    EXPECT_EQ(L"", seen.initial_dir);
    EXPECT_EQ(3, answers.open_calls);
}

TEST_F(DocFiles, OpenDialogResolvesOnlyLowerCaseLnk)
{
    std::wstring target = file(L"target.dng");
    std::wstring lower = dir + L"\\a.lnk", upper = dir + L"\\b.LNK";
    ASSERT_TRUE(test_make_shortcut(lower, target.c_str()));
    ASSERT_TRUE(test_make_shortcut(upper, target.c_str()));
    const struct {
        std::wstring chosen, result;
    } cases[] = {{lower, target}, {upper, upper}, {target, target}};
    for (const auto &c : cases) {
        modal_answers answers;
        answers.open_answer = choose(c.chosen);
        wchar_t path[FILE_PATH_CHARS] = {};
        EXPECT_EQ(1, doc_open_dialog(path, owner));
        EXPECT_EQ(c.result, std::wstring(path));
    }
}

// A pipe chosen under a name ending in ".lnk", or a shortcut to a pipe: the name is handed on unread
// and the opener refuses it with its text; the pipe server never sees a client.
TEST_F(DocFiles, OpenDialogNeverReachesAPipe)
{
    test_pipe pipe(L"open_dialog", L".lnk");
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe.server);
    std::wstring lnk = dir + L"\\to_pipe.lnk";
    ASSERT_TRUE(test_make_shortcut(lnk, pipe.path.c_str()));
    for (const std::wstring &chosen : {pipe.path, lnk}) {
        modal_answers answers;
        answers.open_answer = choose(chosen);
        wchar_t path[FILE_PATH_CHARS] = {};
        EXPECT_EQ(1, doc_open_dialog(path, owner));
        EXPECT_TRUE(text_equal_nocase(pipe.path.c_str(), path)) << path;
        status.clear();
        EXPECT_EQ(0, doc_open_file(path));
        EXPECT_EQ(std::vector<std::wstring>{doc_not_disk_text}, status.texts);
    }
    EXPECT_TRUE(pipe.still_listening()) << "a client reached the pipe";
}

TEST_F(DocFiles, SaveDialogRecordAndSeedFromTheRawPath)
{
    // A folder with a "." and a file name without one; and a .CR2 name.
    const struct {
        std::wstring raw, seed;
    } cases[] = {
        {L"C:\\a.b\\file", L"C:\\a.b\\file.pvx"},
        {L"C:\\photos\\IMG_0001.CR2", L"C:\\photos\\IMG_0001.pvx"},
    };
    for (const auto &c : cases) {
        wcscpy(view_state.raw_path, c.raw.c_str());
        OPENFILENAMEW seen = {};
        std::wstring seed;
        modal_answers answers;
        answers.save_answer = [&](OPENFILENAMEW *ofn) {
            seen = *ofn;
            seed = ofn->lpstrFile;
            return FALSE;
        };
        wchar_t path[FILE_PATH_CHARS] = {};
        EXPECT_EQ(0, doc_save_dialog(path, owner));
        EXPECT_EQ(c.seed, seed);
        EXPECT_EQ(L"", std::wstring(path));
        EXPECT_EQ(sizeof(OPENFILENAMEW), seen.lStructSize);
        EXPECT_EQ(owner, seen.hwndOwner);
        EXPECT_EQ(0, memcmp(L"Kaldris Draw KDS Image\0*.pvx\0", seen.lpstrFilter,
                            sizeof(L"Kaldris Draw KDS Image\0*.pvx\0")));
        EXPECT_STREQ(L"Save to File", seen.lpstrTitle);
        EXPECT_EQ((DWORD)(OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY), seen.Flags);
        EXPECT_STREQ(L"pvx", seen.lpstrDefExt);
        EXPECT_EQ(nullptr, seen.lpstrInitialDir);
    }
}

TEST_F(DocFiles, SaveDialogChoices)
{
    std::wstring pvx = file(L"kept.pvx");
    std::wstring other = file(L"other.pvx");
    std::wstring lnk = dir + L"\\other.lnk";
    ASSERT_TRUE(test_make_shortcut(lnk, other.c_str()));
    const struct {
        const wchar_t *what;
        std::wstring chosen;
        int result;
        std::wstring path;
    } cases[] = {
        {L"a name without a dot", dir + L"\\noext", 0, pvx},
        {L"a new name", dir + L"\\new.png", 1, dir + L"\\new.png"},
        {L"the existing file, any case", dir + L"\\KEPT.PVX", 1, dir + L"\\KEPT.PVX"},
        // The shortcut's own .pvx form (other.pvx) exists, so the user is asked: answered yes below.
        {L"a shortcut stays a name", lnk, 1, lnk},
    };
    for (const auto &c : cases) {
        modal_answers answers;
        answers.box_answer = IDYES;
        answers.save_answer = choose(c.chosen);
        wchar_t path[FILE_PATH_CHARS];
        wcscpy(path, pvx.c_str());
        EXPECT_EQ(c.result, doc_save_dialog(path, owner)) << c.what;
        EXPECT_EQ(c.path, std::wstring(path)) << c.what;
        EXPECT_EQ(c.chosen == lnk ? 1u : 0u, answers.boxes.size()) << c.what;
    }
    EXPECT_EQ("old", test_read_file(other)); // nothing was written through the shortcut
}

// A dialog that closes without a name is a cancel only when it says so; a name too long for the
// buffer (or one the dialog refuses) is told as a save that did not happen, and nothing is chosen.
TEST_F(DocFiles, SaveDialogFailureIsToldAndCancelIsNot)
{
    const struct {
        DWORD error;
        std::vector<std::wstring> texts;
    } cases[] = {
        {0, {}},
        {FNERR_BUFFERTOOSMALL, {L"SAVE ERROR\nImage Not Saved!! The path with \".pvx\" is longer than 259 characters"}},
        {FNERR_INVALIDFILENAME, {L"SAVE ERROR\nImage Not Saved!! The name is not a valid file name"}},
        {CDERR_MEMALLOCFAILURE, {L"SAVE ERROR\nImage Not Saved!!"}},
    };
    std::wstring start = file(L"kept.pvx");
    for (const auto &c : cases) {
        modal_answers answers;
        answers.dialog_error = c.error;
        answers.save_answer = [&](OPENFILENAMEW *ofn) {
            wcscpy(ofn->lpstrFile, L"C:\\half a name"); // what a failed dialog may leave behind
            return FALSE;
        };
        wchar_t path[FILE_PATH_CHARS];
        wcscpy(path, start.c_str());
        status.clear();
        EXPECT_EQ(0, doc_save_dialog(path, owner)) << c.error;
        EXPECT_EQ(start, std::wstring(path)) << c.error;
        EXPECT_EQ(c.texts, status.texts) << c.error;
        EXPECT_EQ(1, answers.save_calls) << c.error;
    }
}

TEST_F(DocFiles, SaveDialogAsksBeforeTheExtensionRuleNamesAnExistingFile)
{
    std::wstring existing = file(L"photo.pvx");
    std::wstring chosen = dir + L"\\photo.png";
    modal_answers answers;
    answers.box_answer = IDNO;
    std::vector<std::wstring> seeds;
    answers.save_answer = [&](OPENFILENAMEW *ofn) {
        seeds.push_back(ofn->lpstrFile);
        if (seeds.size() > 1)
            return FALSE; // the second time the user cancels
        wcscpy(ofn->lpstrFile, chosen.c_str());
        return TRUE;
    };
    wchar_t path[FILE_PATH_CHARS] = L"";
    EXPECT_EQ(0, doc_save_dialog(path, owner));
    EXPECT_EQ(L"", std::wstring(path));
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_NE(std::wstring::npos, answers.boxes[0].text.find(existing));
    EXPECT_EQ(L"Save to File", answers.boxes[0].title);
    EXPECT_EQ((UINT)MB_YESNO, answers.boxes[0].flags & MB_TYPEMASK);
    ASSERT_EQ(2u, seeds.size());
    EXPECT_EQ(chosen, seeds[1]); // asked again, starting at the name chosen before

    answers.boxes.clear();
    answers.box_answer = IDYES;
    seeds.clear();
    EXPECT_EQ(1, doc_save_dialog(path, owner));
    EXPECT_EQ(chosen, std::wstring(path));
    EXPECT_EQ(1u, answers.boxes.size());
}

TEST_F(DocFiles, SaveWritesTheDocumentAndReplacesTheOldFile)
{
    make_document(3, 2, "Title=first");
    std::wstring target = file(L"out.pvx");
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, (dir + L"\\out.png").c_str());
    EXPECT_EQ(1, doc_save_pvx(path));
    EXPECT_EQ(target, std::wstring(path));
    EXPECT_EQ(target, std::wstring(view_state.save_path));
    std::string bytes = test_read_file(target);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ("_PVX", bytes.substr(0, 4));
    EXPECT_NE(std::string::npos, bytes.find("Title=first")); // too short for the codecs to change it
    EXPECT_EQ(std::vector<std::wstring>{L"out.pvx"}, test_list_dir(dir));
    EXPECT_EQ(std::vector<std::wstring>{L"SAVE\nImage saved successfully..."}, status.texts);
    EXPECT_EQ(L"SAVE\nImage saved successfully...", std::wstring(view_bubble_text));
}

// What the writer's first write saw of the file it writes: its name, and whether anyone else could open
// that name at that moment (it must be the file made and checked, held without sharing until flushed).
static std::wstring written_name;
static DWORD other_open_error;
static BOOL watching_write(HANDLE file, const void *data, DWORD size, DWORD *written)
{
    if (written_name.empty()) {
        wchar_t final_path[1024];
        DWORD n = GetFinalPathNameByHandleW(file, final_path, 1024, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        written_name = n > 0 && n < 1024 ? final_path : L"?";
        HANDLE other = CreateFileW(final_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        other_open_error = other == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (other != INVALID_HANDLE_VALUE)
            CloseHandle(other);
    }
    return pvx_sys_system.write_file(file, data, size, written);
}

// The temporary file is written through the handle that made and checked it: nobody can open it (nor
// put another file or a link at its name) between the check and the flush, as a second opening by name
// would allow.
TEST_F(DocFiles, SaveWritesThroughTheHandleItMadeTheTemporaryFileWith)
{
    make_document(3, 2, "Title=held");
    std::wstring target = file(L"held.pvx");
    written_name.clear();
    other_open_error = ERROR_SUCCESS;
    pvx_sys.write_file = watching_write;
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, target.c_str());
    ASSERT_EQ(1, doc_save_pvx(path));
    EXPECT_EQ(L"~", std::wstring(path_filename(written_name.c_str())).substr(0, 1)) << written_name;
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), other_open_error) << written_name;
    EXPECT_NE(std::string::npos, test_read_file(target).find("Title=held"));
    EXPECT_EQ(std::vector<std::wstring>{L"held.pvx"}, test_list_dir(dir));
}

// Gives the writer's file only its first `budget` bytes, then fails, as a full disk does.
static uint32_t write_budget;
static BOOL short_write(HANDLE file, const void *data, DWORD size, DWORD *written)
{
    DWORD n = size < write_budget ? size : write_budget;
    write_budget -= n;
    WriteFile(file, data, n, written, nullptr);
    if (n == size)
        return TRUE;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(DocFiles, AFailedSaveLeavesTheOldFileAndSavePath)
{
    const struct {
        const wchar_t *what;
        bool image;
        uint32_t budget; // bytes the disk takes; 0 = no limit
        const wchar_t *text;
    } cases[] = {
        {L"full disk in the middle of the pixels", true, 200, L"SAVE ERROR\nImage Not Saved!! The disk is full"},
        {L"full disk at the header", true, 3, L"SAVE ERROR\nImage Not Saved!! The disk is full"},
        {L"no display image", false, 0, L"SAVE ERROR\nImage Not Saved!! There is no picture to save"},
    };
    for (const auto &c : cases) {
        if (c.image)
            make_document(300, 200, "Title=x");
        std::wstring target = file(L"kept.pvx", "previous file");
        wcscpy(view_state.save_path, target.c_str());
        seam_scope<pvx_sys_calls> writes(pvx_sys);
        if (c.budget) {
            write_budget = c.budget;
            pvx_sys.write_file = short_write;
        }
        status.clear();
        wchar_t path[FILE_PATH_CHARS];
        wcscpy(path, target.c_str());
        EXPECT_EQ(0, doc_save_pvx(path)) << c.what;
        EXPECT_EQ("previous file", test_read_file(target)) << c.what;
        EXPECT_EQ(target, std::wstring(view_state.save_path)) << c.what;
        EXPECT_EQ(std::vector<std::wstring>{L"kept.pvx"}, test_list_dir(dir)) << c.what; // no temporary file left
        EXPECT_EQ(std::vector<std::wstring>{c.text}, status.texts) << c.what;
        EXPECT_EQ(c.text, std::wstring(view_bubble_text)) << c.what;
        rst_image_free(&view_state.display_image);
        GlobalFree(view_state.markup_block);
        view_state.markup_block = nullptr;
    }
}

// Every target path that fits 259 characters is saved, however little room its folder leaves for a
// temporary name beside it (real nested folders of 246 to 254 characters, the longest that still
// takes a name); a path whose ".pvx" form does not fit, or whose folder is missing, is refused with
// its reason and nothing is left behind.
TEST_F(DocFiles, LongFolderPathsAreSavedAndRefusalsSayWhy)
{
    make_document(4, 3, "Title=long");
    const struct {
        size_t folder; // characters of the folder path, without its separator
        const wchar_t *name, *saved_as;
        const wchar_t *refusal; // null: saved
    } cases[] = {
        {246, L"a.pvx", L"a.pvx", nullptr},
        {247, L"a.pvx", L"a.pvx", nullptr},
        {250, L"shot.pvx", L"shot.pvx", nullptr}, // 259 characters
        {253, L"a.png", L"a.pvx", nullptr},
        {254, L".pvx", L".pvx", nullptr},
        {250, L"abcdef.b", nullptr,
         L"SAVE ERROR\nImage Not Saved!! The path with \".pvx\" is longer than 259 characters"},
    };
    for (const auto &c : cases) {
        // Nested folders of at most 100 characters each, made through the long-path form, which the
        // system's folder limit of 248 characters does not apply to.
        std::wstring folder = dir + L"\\" + std::to_wstring(c.folder) + (c.saved_as ? L"" : L"x");
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (size_t left = c.folder - folder.size(); left > 0;) {
            size_t part = left - 1 > 100 ? 100 : left - 1;
            if (left - 1 - part == 1)
                --part; // a single character left over could not hold a separator and a name
            folder += L"\\" + std::wstring(part, L'f');
            left -= part + 1;
            ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << folder.size();
        }
        ASSERT_EQ(c.folder, folder.size());
        std::wstring target = folder + L"\\" + c.name;
        SCOPED_TRACE(testing::Message() << c.folder << " + " << std::string(c.name, c.name + wcslen(c.name)));
        ASSERT_LE(target.size(), 259u);
        status.clear();
        view_state.save_path[0] = 0;
        wchar_t path[FILE_PATH_CHARS];
        wcscpy(path, target.c_str());
        if (c.saved_as) {
            std::wstring saved = folder + L"\\" + c.saved_as;
            EXPECT_EQ(1, doc_save_pvx(path));
            EXPECT_EQ(saved, std::wstring(view_state.save_path));
            EXPECT_EQ("_PVX", test_read_file(saved).substr(0, 4));
            EXPECT_EQ(std::vector<std::wstring>{c.saved_as}, test_list_dir(folder)); // no temporary file left
            EXPECT_EQ(std::vector<std::wstring>{L"SAVE\nImage saved successfully..."}, status.texts);
        } else {
            EXPECT_EQ(0, doc_save_pvx(path));
            EXPECT_EQ(L"", std::wstring(view_state.save_path));
            EXPECT_TRUE(test_list_dir(folder).empty());
            EXPECT_EQ(std::vector<std::wstring>{c.refusal}, status.texts);
        }
    }

    // A folder that is not there.
    status.clear();
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, (dir + L"\\gone\\x.pvx").c_str());
    EXPECT_EQ(0, doc_save_pvx(path));
    EXPECT_EQ(std::vector<std::wstring>{L"SAVE ERROR\nImage Not Saved!! The folder does not exist"}, status.texts);
}

// Answers the system's save dialog: types a name into its file name box and presses Save.
struct driven_dialog {
    std::wstring name, title;
    int ticks = 0;
};
static driven_dialog *driven;

static BOOL CALLBACK find_dialog(HWND w, LPARAM out)
{
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(w)) {
        *(HWND *)out = w;
        return FALSE;
    }
    return TRUE;
}

static BOOL CALLBACK find_name_box(HWND w, LPARAM out)
{
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    int id = GetDlgCtrlID(w);
    // The file name box: an edit with the id edt1, or the edit inside the combo box cmb13.
    if (wcscmp(cls, L"Edit") == 0 && (id == 0x480 || GetDlgCtrlID(GetParent(w)) == 0x47c)) {
        *(HWND *)out = w;
        return FALSE;
    }
    return TRUE;
}

static void CALLBACK answer_dialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dlg = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, (LPARAM)&dlg);
    if (!dlg) {
        if (++driven->ticks > 300)
            KillTimer(nullptr, timer); // the dialog never came: the test fails on its result
        return;
    }
    KillTimer(nullptr, timer);
    wchar_t title[64] = {};
    GetWindowTextW(dlg, title, 64);
    driven->title = title;
    HWND box = nullptr;
    EnumChildWindows(dlg, find_name_box, (LPARAM)&box);
    if (box)
        SetWindowTextW(box, driven->name.c_str());
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(box ? IDOK : IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dlg, IDOK));
}

TEST_F(DocFiles, TheSystemSaveDialogAnsweredFromATimer)
{
    driven_dialog d;
    d.name = dir + L"\\typed.pvx";
    driven = &d;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, answer_dialog);
    ASSERT_NE(0u, timer);
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, dir.c_str()); // starts in the folder
    int result;
    {
        test_modal_deadline deadline("the save dialog", 20);
        result = doc_save_dialog(path, owner);
    }
    KillTimer(nullptr, timer);
    driven = nullptr;
    EXPECT_EQ(L"Save to File", d.title);
    EXPECT_EQ(1, result);
    EXPECT_EQ(d.name, std::wstring(path));
}

TEST_F(DocFiles, AnOpenedDngSavesItsDisplayImageAndEditedMetadata)
{
    doc_reset_camera_options();
    adj_curves_reset_luts();
    adj_sharpness = 0.0;
    dng_options opt = dng_options_default();
    opt.width = 96;
    opt.height = 64;
    std::wstring raw = dir + L"\\e2e.dng";
    ASSERT_TRUE(dng_write_file(raw, opt));
    ASSERT_EQ(1, doc_open_file(raw.c_str()));
    ASSERT_NE(nullptr, view_state.markup_block);
    // An edit of the Mark-up text travels with the file.
    char *text = (char *)view_state.markup_block + 4;
    memcpy(text, "Edited=yes\r\n", 12);

    std::wstring base = pvx_test_case_dir() + L"\\doc_save_opened_dng";
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, (base + L".dng").c_str());
    ASSERT_EQ(1, doc_save_pvx(path));
    EXPECT_EQ(base + L".pvx", std::wstring(path));

    // The reader decodes the file after this program ends and compares it with the display image
    // and the block as they are now.
    pvx_layer_desc expected;
    memset(&expected, 0, sizeof expected);
    expected.image = view_state.display_image;
    expected.meta = view_state.markup_block;
    expected.meta_size = META_PLAIN_SIZE;
    ASSERT_EQ(96u, expected.image.width);
    ASSERT_EQ(64u, expected.image.height);
    pvx_test_write_expectation("doc_save_opened_dng", expected, "kind=1\nleft=0\ntop=0\nname=\n");
}

} // namespace
