// libFuzzer target: the update definition script's parser, on the zero-terminated buffer the check builds.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "upd_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The check reads at most 65,536 bytes and puts a zero byte after them.
    if (size > 65536)
        return 0;
    char *script = static_cast<char *>(malloc(size + 1));
    if (!script)
        return 0;
    memcpy(script, data, size);
    script[size] = 0;
    upd_script_info info;
    memset(&info, 0, sizeof info);
    const int misses = upd_script_parse(script, &info);
    if (misses < 0 || misses > 5)
        __builtin_trap();
    // Both addresses are always terminated within their fields.
    if (info.file[UPD_VALUE_CHARS - 1] != 0 || info.info[UPD_VALUE_CHARS - 1] != 0)
        __builtin_trap();
    upd_is_newer(info.this_version);
    free(script);
    return 0;
}
