// Config's answer to a fault caught inside one of its dialogs.
#include "cfg_guard.h"

#include "cfg_state.h"

void cfg_dialog_fault(const fault_info *, HWND dialog, UINT)
{
    cfg_fault_caught = 1;
    // The dialog's handler was abandoned half-way: it is not left on screen in that state.
    EndDialog(dialog, 0);
}
