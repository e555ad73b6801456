// The open and save file dialogs of the document (File > Open, File > Save As).
#include "doc_save.h"
#include <cderr.h>
#include <commdlg.h>
#include <string.h>
#include <wchar.h>

#include "app_state.h"
#include "file_util.h"
#include "raw_develop.h"
#include "util_modal.h"
#include "util_text.h"
#include "view_state.h"
#include "xlat_table.h"

enum { DOC_CONFIRM_CHARS = 1024 };

static const wchar_t doc_save_title[] = L"Save to File";

// The record both dialogs share; the caller sets title, filter, flags and default extension.
static void doc_dialog_record(OPENFILENAMEW *ofn, HWND owner, wchar_t *file)
{
    memset(ofn, 0, sizeof *ofn);
    ofn->lStructSize = sizeof *ofn;
    ofn->hwndOwner = owner;
    ofn->hInstance = app_instance;
    ofn->lpstrFile = file;
    ofn->nMaxFile = FILE_PATH_CHARS;
}

// Starts the dialog at path: with it as the file name when it is a file, inside it when it is a folder.
// Returns false when it is neither.
static bool doc_dialog_seed(OPENFILENAMEW *ofn, const wchar_t *path)
{
    if (!path[0])
        return false;
    if (file_exists(path)) {
        wcsncpy(ofn->lpstrFile, path, FILE_PATH_CHARS - 1);
        return true;
    }
    if (file_is_directory(path)) {
        ofn->lpstrInitialDir = path;
        return true;
    }
    return false;
}

int doc_open_dialog(wchar_t *path, HWND owner)
{
    if (!path)
        return 0;
    wchar_t file[FILE_PATH_CHARS] = {};
    OPENFILENAMEW ofn;
    doc_dialog_record(&ofn, owner, file);
    ofn.lpstrFilter = L"All Files\0*.*\0";
    ofn.lpstrTitle = L"Load RAW camera file";
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    ofn.lpstrDefExt = L"raw";
    doc_dialog_seed(&ofn, path);
    if (!wnd_open_file_dialog(&ofn))
        return 0;
    file[FILE_PATH_CHARS - 1] = 0;
    wcscpy(path, file);
    file_follow_shortcut(path); // a shortcut that cannot be followed is opened as it is, and refused there
    return 1;
}

// The system asked before replacing the name the user chose; the ".pvx" form written instead may name
// another existing file, which the user has not seen. True when the user agrees to replace it.
static bool doc_confirm_other_target(HWND owner, const wchar_t *target)
{
    wchar_t question[DOC_CONFIRM_CHARS];
    xlat_translate_text(question, DOC_CONFIRM_CHARS, L"This file already exists.\nDo you want to replace it?");
    wchar_t text[FILE_PATH_CHARS + DOC_CONFIRM_CHARS];
    wcscpy(text, target);
    wcscat(text, L"\n");
    wcscat(text, question);
    return wnd_message_box(owner, text, doc_save_title, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// The dialog closed without a name and not because the user cancelled: told as a failed save, since
// the user chose a name and would otherwise take the closed dialog for a saved picture.
static void doc_tell_save_dialog_failure(void)
{
    DWORD error = wnd_file_dialog_error();
    if (error == FNERR_BUFFERTOOSMALL)
        doc_show_status(doc_save_error_text(ERROR_FILENAME_EXCED_RANGE));
    else if (error == FNERR_INVALIDFILENAME)
        doc_show_status(doc_save_error_text(ERROR_INVALID_NAME));
    else if (error != 0)
        doc_show_status(L"SAVE ERROR\nImage Not Saved!!");
}

int doc_save_dialog(wchar_t *path, HWND owner)
{
    if (!path)
        return 0;
    wchar_t file[FILE_PATH_CHARS] = {};
    wchar_t retry[FILE_PATH_CHARS] = {};
    for (;;) {
        OPENFILENAMEW ofn;
        doc_dialog_record(&ofn, owner, file);
        ofn.lpstrFilter = L"Kaldris Draw KDS Image\0*.pvx\0";
        ofn.lpstrTitle = doc_save_title;
        ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        ofn.lpstrDefExt = L"pvx";
        memset(file, 0, sizeof file);
        if (retry[0]) {
            wcscpy(file, retry);
        } else if (!doc_dialog_seed(&ofn, path) && view_state.raw_path[0]) {
            wcsncpy(file, view_state.raw_path, FILE_PATH_CHARS - 1);
            if (!doc_pvx_extension(file))
                file[0] = 0;
        }
        if (!wnd_save_file_dialog(&ofn)) {
            doc_tell_save_dialog_failure();
            return 0;
        }
        file[FILE_PATH_CHARS - 1] = 0;
        if (!wcschr(file, L'.'))
            return 0;
        wchar_t target[FILE_PATH_CHARS];
        wcscpy(target, file);
        if (doc_pvx_extension(target) && !text_equal_nocase(target, file) &&
            GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES && !doc_confirm_other_target(owner, target)) {
            wcscpy(retry, file);
            continue;
        }
        // A shortcut chosen here stays a name: writing through it would replace its target, a file the
        // user never confirmed.
        wcscpy(path, file);
        return 1;
    }
}
