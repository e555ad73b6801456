// Modal dialog driver for tests: Develio's resources and a thread timer that acts inside the modal loop.
#include "dialog_driver.h"

#include "app_state.h"
#include "test_util.h"

develio_resources::develio_resources()
{
    saved = app_instance;
    module = LoadLibraryExW((test_bin_dir() + L"\\Develio.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    app_instance = module;
}

develio_resources::~develio_resources()
{
    app_instance = saved;
    if (module)
        FreeLibrary(module);
}

namespace {
const wchar_t *driver_caption;
const std::function<void(HWND)> *driver_act;
int driver_polls;
UINT_PTR driver_timer;

BOOL CALLBACK driver_cancel(HWND window, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0)
        EndDialog(window, IDCANCEL);
    return TRUE;
}

void CALLBACK driver_poll(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowW(L"#32770", driver_caption);
    if (dialog || ++driver_polls > 250) {
        KillTimer(nullptr, driver_timer);
        driver_timer = 0;
        if (dialog)
            (*driver_act)(dialog);
        else
            EnumThreadWindows(GetCurrentThreadId(), driver_cancel, 0);
    }
}
} // namespace

INT_PTR run_modal_dialog(const wchar_t *caption, const std::function<INT_PTR()> &open,
                         const std::function<void(HWND dialog)> &act)
{
    driver_caption = caption;
    driver_act = &act;
    driver_polls = 0;
    driver_timer = SetTimer(nullptr, 0, 20, driver_poll);
    INT_PTR r = open();
    if (driver_timer)
        KillTimer(nullptr, driver_timer);
    driver_timer = 0;
    return r;
}
