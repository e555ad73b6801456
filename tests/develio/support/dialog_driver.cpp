// Modal dialog driver for tests: Develio's resources and a thread timer that acts inside the modal loop.
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include "app_state.h"
#include "test_deadline.h"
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
// Long enough for a dialog under a loaded machine, short enough that a test that breaks fails quickly.
const unsigned driver_deadline_s = 10;
const wchar_t *driver_caption;
const std::function<void(HWND)> *driver_act;
UINT_PTR driver_timer;

void CALLBACK driver_poll(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowW(L"#32770", driver_caption);
    if (dialog) {
        KillTimer(nullptr, driver_timer);
        driver_timer = 0;
        (*driver_act)(dialog);
    }
}
} // namespace

INT_PTR run_modal_dialog(const wchar_t *caption, const std::function<INT_PTR()> &open,
                         const std::function<void(HWND dialog)> &act)
{
    driver_caption = caption;
    driver_act = &act;
    driver_timer = SetTimer(nullptr, 0, 20, driver_poll);
    INT_PTR r;
    {
        test_modal_deadline deadline(
            (::testing::Message() << "a dialog while \"" << caption << "\" was awaited").GetString(),
            driver_deadline_s);
        r = open();
    }
    if (driver_timer)
        KillTimer(nullptr, driver_timer);
    driver_timer = 0;
    return r;
}
