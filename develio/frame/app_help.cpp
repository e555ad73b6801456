// Develio's help launcher: the suite's table of help ids and pages.
#include "app_help.h"

#include "app_state.h"
#include "util_help.h"

namespace {
struct help_page {
    int id;
    const wchar_t *page;
};
// The ids of the suite's other programs share this table.
const help_page help_pages[] = {
    {0x1020, L"easel_gui.htm"},
    {0x1030, L"easel_features_printing.htm"},
    {0x1040, L"easel_adjustments.htm"},
    {0x1050, L"easel_transforms.htm"},
    {0x1060, L"easel_effects_toc.htm"},
    {0x1061, L"easel_effects_color.htm"},
    {0x1062, L"easel_effects_blur.htm"},
    {0x1063, L"easel_effects_sharpen.htm"},
    {0x1064, L"easel_effects_photofix.htm"},
    {0x1065, L"easel_effects_stylize.htm"},
    {0x1066, L"easel_effects_distortion.htm"},
    {0x1067, L"easel_effects_special.htm"},
    {0x1070, L"easel_effects_mat_conv.htm"},
    {0x1071, L"easel_effects_mat_filt.htm"},
    {0x1072, L"easel_effects_program.htm"},
    {0x1073, L"easel_effects_plugin.htm"},
    {0x1080, L"upgrading.htm"},
    {0x1090, L"tech_pvx.htm"},
    {0x10A0, L"easel_features_utils.htm"},
    {0x10B0, L"easel_features_autosave.htm"},
    {0x10C0, L"easel_objects_toc.htm"},
    {HELP_ID_MARKUP, L"easel_objects_meta_mark.htm"},
    {0x10D0, L"migration_guide.htm"},
    {0x3001, L"transmute_usage.htm"},
    {HELP_ID_DEVELIO_INTRO, L"develio_intro.htm"},
    {HELP_ID_CAMERA_SETUP, L"develio_camsetup.htm"},
    {HELP_ID_ADJUSTMENTS, L"develio_adjustments.htm"},
};
} // namespace

const wchar_t *help_page_for_id(int id)
{
    for (const help_page &p : help_pages)
        if (p.id == id)
            return p.page;
    return L"index.htm";
}

int help_open_page(int id, HWND owner)
{
    return util_open_help(app_program_folder, help_page_for_id(id), owner);
}
