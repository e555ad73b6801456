// libFuzzer target: Config's plug-in export reader over hostile bytes, read as a DLL file and as a
// module image, for both machines, with every entry point and a few ordinals looked up.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "plug_exports.h"

static void fuzz_lookups(const plug_pe *pe, uint32_t ordinal)
{
    for (const char *name : PLUG_ENTRY_NAMES) {
        const plug_export e = plug_pe_export_by_name(pe, name);
        if (e.kind == PLUG_EXPORT_FORWARD && (!e.module[0] || strlen(e.module) >= PLUG_FORWARD_CHARS))
            __builtin_trap();
        if (e.kind == PLUG_EXPORT_CODE && e.rva >= pe->image_size)
            __builtin_trap();
    }
    for (uint32_t o : {pe->ordinal_base, pe->ordinal_base + 1, ordinal})
        plug_pe_export_by_ordinal(pe, o);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so that a read one byte past the buffer is reported.
    std::vector<uint8_t> copy(data, data + size);
    const uint8_t *bytes = size ? copy.data() : nullptr;
    const uint32_t ordinal = size >= 4 ? (uint32_t)data[size - 1] | (uint32_t)data[size - 2] << 8 : 0;
    for (uint16_t machine : {PLUG_PE_MACHINE_AMD64, PLUG_PE_MACHINE_I386})
        for (plug_pe_layout layout : {PLUG_PE_FILE, PLUG_PE_IMAGE}) {
            static plug_pe pe;
            if (plug_pe_open(bytes, size, layout, machine, &pe))
                fuzz_lookups(&pe, ordinal);
        }
    return 0;
}
