// Version's run: single instance, the once-a-day decision, the script fetch and the hand-off to the browser.
//
// Outcomes: situation -> message box (only with "/force"; title "Auto-Update Error" unless noted), exit code.
//   another Version runs                  -> none, 0
//   no common application-data folder     -> none even when forced, -99
//   checked today already (not forced)    -> none, -99
//   no kdsinet.dll in the program folder  -> "Could not locate internet services DLL: kdsinet.dll", -99
//   an entry point missing                -> "Error in internet services DLL: kdsinet.dll", -99
//   no endpoint answers within            -> "Error finding update server", -99
//   UPD_FETCH_DEADLINE_MS
//   nothing read, a reply cut short, one  -> "Could not read update definition script: " and what failed, -99
//   without a stated length (or with
//   lengths that disagree), or a reply
//   still arriving at the deadline
//   a key missing                         -> "Error parsing update definition script", -99
//   up to date                            -> "You already have the latest version ..." ("Auto-Update Results"), 0
//   newer                                 -> the notice always, on DOWNLOAD the browser hand-off, 0
//   a fault inside the check              -> none, -99 (a faulting dialog is ended first)
#include "upd_check.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string.h>
#include <wchar.h>

#include "fault_guard.h"
#include "file_util.h"
#include "path_util.h"
#include "upd_dialogs.h"
#include "upd_net.h"
#include "util_modal.h"
#include "util_window.h"
#include "version_res.h"
#include "wnd_guard.h"

HINSTANCE upd_instance;
HWND upd_progress_window;
int upd_dialog_faulted;

static const wchar_t upd_mutex_name[] = L"kds_mutex_version.exe";
static const wchar_t upd_error_title[] = L"Auto-Update Error";
static char upd_script_buffer[UPD_SCRIPT_BYTES + 1];

void upd_dialog_fault(const fault_info *, HWND dialog, UINT)
{
    upd_dialog_faulted = 1;
    // The dialog's handler was abandoned half-way: it is not left on screen in that state.
    EndDialog(dialog, 0);
}

static int upd_fail(int forced, const wchar_t *text)
{
    if (forced)
        wnd_message_box(nullptr, text, upd_error_title, UPD_BOX_STYLE);
    return -99;
}

// Connects to the first endpoint that answers; 0 when none does.
static void *upd_connect_endpoint(const upd_inet &inet)
{
    for (int which = 0; which < 2; ++which) {
        wchar_t url[FILE_PATH_CHARS];
        if (!upd_endpoint_url(which, url))
            continue;
        void *handle = inet.connect(url);
        if (handle)
            return handle;
    }
    return nullptr;
}

// The fetch of the update definition: the library, the first endpoint that answers, one read.
struct upd_script_fetch {
    upd_fetch fetch;
    upd_inet_status library;
    int count;
    upd_body_end end;
    char bytes[UPD_SCRIPT_BYTES];
};

static void upd_script_fetch_body(upd_fetch *fetch)
{
    upd_script_fetch *f = reinterpret_cast<upd_script_fetch *>(fetch);
    upd_inet inet;
    f->library = upd_inet_load(&inet, 0);
    if (f->library != UPD_INET_OK)
        return;
    void *handle = upd_connect_endpoint(inet);
    if (handle) {
        InterlockedExchange(&f->fetch.answered, 1);
        int announced = inet.get_size ? inet.get_size(handle) : -1;
        f->count = inet.read(handle, f->bytes, UPD_SCRIPT_BYTES);
        f->end = upd_body_check(f->count, announced, UPD_SCRIPT_BYTES);
        inet.disconnect(handle);
    }
    upd_inet_release(&inet);
}

// The message for a script that was not read whole, naming what failed.
static const wchar_t *upd_unread_script_text(upd_body_end end)
{
    switch (end) {
    case UPD_BODY_EMPTY:
        return L"Could not read update definition script: the server sent nothing";
    case UPD_BODY_BROKEN:
        return L"Could not read update definition script: the connection failed while it was read";
    case UPD_BODY_UNSIZED:
        return L"Could not read update definition script: the reply stated no length, or lengths that disagree, so "
               L"its end could not be confirmed";
    case UPD_BODY_SHORT:
        return L"Could not read update definition script: the reply did not hold the length it stated";
    case UPD_BODY_WHOLE:
        break;
    }
    return L"Could not read update definition script";
}

// Shows the progress window while the download address goes to the default browser.
static void upd_hand_to_browser(void)
{
    upd_progress_window = CreateDialogParamW(upd_instance, MAKEINTRESOURCEW(IDD_UPD_PROGRESS), nullptr,
                                             wnd_guarded_dialog<upd_progress_dialog_proc>, 0);
    ShowWindow(upd_progress_window, SW_SHOW);
    util_pump_messages();
    wnd_message_box(upd_progress_window,
                    L"Your default browser will now be launched and requested to download the file.",
                    L"Default Browser", UPD_BOX_STYLE);
    SendMessageW(upd_progress_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Starting Download ..."));
    // Only a web address reaches the shell: a path, a command or an address with characters outside
    // those that addresses allow is not opened.
    if (!upd_dialog_faulted && upd_is_web_address(upd_script.file))
        ShellExecuteW(upd_progress_window, L"open", upd_script.file, nullptr, nullptr, SW_SHOW);
    if (upd_progress_window)
        DestroyWindow(upd_progress_window);
    upd_progress_window = nullptr;
}

int upd_run(HINSTANCE instance, const wchar_t *command_line)
{
    upd_instance = instance;
    upd_dialog_faulted = 0;
    wchar_t common[FILE_PATH_CHARS];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
        return -99;
    wcscpy(upd_data_folder, common);
    path_join(upd_data_folder, L"Kaldris Draw KDS\\Version");
    if (!upd_data_folder[0])
        return -99;
    wchar_t every_level[FILE_PATH_CHARS];
    wcscpy(every_level, upd_data_folder);
    file_make_dirs(path_join(every_level, L"*"));

    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    int forced = command_line && wcsstr(command_line, L"/force") != nullptr;
    upd_settings_load();
    if (!forced && upd_today() == upd_settings_data.last_check_day)
        return -99;

    upd_script_fetch *fetch =
        static_cast<upd_script_fetch *>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(upd_script_fetch)));
    if (!fetch)
        return -99;
    fetch->fetch.body = upd_script_fetch_body;
    // A fetch past the deadline counts as a server that was not found, unless one had answered.
    int answered = 0;
    if (!upd_fetch_run(&fetch->fetch, &answered))
        return upd_fail(forced, answered ? L"Could not read update definition script: the reply did not arrive in time"
                                         : L"Error finding update server");
    const int faulted = fetch->fetch.faulted, connected = fetch->fetch.answered, count = fetch->count;
    const upd_body_end end = fetch->end;
    const upd_inet_status library = fetch->library;
    if (count > 0 && count <= UPD_SCRIPT_BYTES) {
        memcpy(upd_script_buffer, fetch->bytes, (size_t)count);
        upd_script_buffer[count] = 0;
    }
    HeapFree(GetProcessHeap(), 0, fetch);
    if (faulted)
        return -99;
    if (library == UPD_INET_MISSING)
        return upd_fail(forced, L"Could not locate internet services DLL: kdsinet.dll");
    if (library != UPD_INET_OK)
        return upd_fail(forced, L"Error in internet services DLL: kdsinet.dll");
    if (!connected)
        return upd_fail(forced, L"Error finding update server");
    // Only a reply whose stated length arrived is a script: in one cut short, its last line would be taken
    // as whole. A reply stated longer than the buffer is read as far as the buffer holds, and that part
    // is the script (what one read delivers).
    if (count <= 0 || count > UPD_SCRIPT_BYTES || end != UPD_BODY_WHOLE)
        return upd_fail(forced, upd_unread_script_text(end));

    if (upd_script_parse(upd_script_buffer, &upd_script) != 0)
        return upd_fail(forced, L"Error parsing update definition script");

    // The day counts once a script was parsed, whatever the comparison says.
    upd_settings_data.last_check_day = upd_today();
    upd_settings_save();

    if (!upd_is_newer(upd_script.this_version)) {
        if (forced)
            wnd_message_box(nullptr, L"You already have the latest version of Kaldris Draw KDS", L"Auto-Update Results",
                            UPD_BOX_STYLE);
        return 0;
    }
    upd_script.download_chosen = 0;
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_UPD_NOTICE), nullptr, wnd_guarded_dialog<upd_notice_dialog_proc>, 0);
    if (upd_dialog_faulted)
        return -99;
    if (!upd_script.download_chosen)
        return 0;
    upd_hand_to_browser();
    return upd_dialog_faulted ? -99 : 0;
}

struct upd_guarded_run {
    HINSTANCE instance;
    const wchar_t *command_line;
    int result;
};

static void upd_run_body(void *arg)
{
    upd_guarded_run *run = static_cast<upd_guarded_run *>(arg);
    run->result = upd_run(run->instance, run->command_line);
}

int upd_win_main(HINSTANCE instance, const wchar_t *command_line)
{
    // A second Version started while one runs ends at once.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, upd_mutex_name);
    if (!mutex)
        return 0;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return 0;
    }
    wnd_fault_handler = upd_dialog_fault;
    upd_guarded_run run = {instance, command_line, -99};
    if (!fault_call_guarded(upd_run_body, &run, nullptr))
        run.result = -99;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return run.result;
}
