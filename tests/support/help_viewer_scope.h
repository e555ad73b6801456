// The suite's help viewer looked for in a folder of the test's choice instead of the Windows folder.
#pragma once
#include <string>

#include "seam_scope.h"
#include "util_help.h"

// For the life of the record, util_help_viewer names folder as the viewer's folder.
struct help_viewer_scope {
    explicit help_viewer_scope(const std::wstring &folder);
    seam_scope<util_help_viewer_calls> seam{util_help_viewer};
};
