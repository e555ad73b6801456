// Config's run-wide state and the two small helpers every command uses.
#include "cfg_state.h"

#include <shlobj.h>
#include <string.h>

#include "file_util.h"
#include "path_util.h"

HINSTANCE cfg_instance;
wchar_t cfg_folder[FILE_PATH_CHARS];
wchar_t cfg_plugins_folder[FILE_PATH_CHARS];
wchar_t cfg_data_folder[FILE_PATH_CHARS];
wchar_t cfg_caller_tag[CFG_TAG_CHARS];
wchar_t cfg_result_text[CFG_RESULT_CHARS];
int cfg_fault_caught;

const wchar_t CFG_RESULT_BLANK[] = L"0 - blank";
const wchar_t CFG_RESULT_SUCCESS[] = L"1 - success";
const wchar_t CFG_RESULT_FAILED[] = L"0 - failed";

void cfg_make_folder(const wchar_t *folder)
{
    // file_make_dirs never creates the part after the last separator, so it is given a dummy one.
    wchar_t probe[FILE_PATH_CHARS];
    if (wcslen(folder) >= FILE_PATH_CHARS)
        return;
    wcscpy(probe, folder);
    path_join(probe, L"*");
    if (probe[0])
        file_make_dirs(probe);
}

void cfg_notify_shell()
{
    // 0x2000: flush without waiting for the shell to process the notice.
    SHChangeNotify(SHCNE_ASSOCCHANGED, 0x2000, nullptr, nullptr);
    SystemParametersInfoW(SPI_SETICONS, 0, nullptr, 0);
}
