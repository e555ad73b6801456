// The export table of a DLL read from a buffer: its headers checked as the loader checks them, an export
// found by name or ordinal, and a forwarder taken apart as the loader reads it.
#include "plug_exports.h"

#include <string.h>

#include "byte_order.h"

const char *const PLUG_ENTRY_NAMES[6] = {"plg_GetInfo",  "flt_LoadImage", "flt_SaveImage",
                                         "efx_DoEffect", "dev_ReadImage", "dev_SendImage"};

namespace {

// A name this long is no entry point's.
enum { PE_NAME_MAX = 4096 };

// The bytes at rva, and how many of them the buffer holds from there (in one piece). Null when none.
const uint8_t *pe_at(const plug_pe *pe, uint32_t rva, uint32_t *avail)
{
    if (pe->layout == PLUG_PE_IMAGE) {
        if (rva >= pe->image_size)
            return nullptr;
        *avail = pe->image_size - rva;
        return pe->data + rva;
    }
    for (int i = 0; i < pe->section_count; ++i) {
        const plug_pe_section &s = pe->sections[i];
        if (rva >= s.va && rva - s.va < s.readable) {
            *avail = s.readable - (rva - s.va);
            return pe->data + s.raw_offset + (rva - s.va);
        }
    }
    return nullptr;
}

// The n bytes at rva, when the buffer holds them in one piece; null otherwise.
const uint8_t *pe_need(const plug_pe *pe, uint32_t rva, uint32_t n)
{
    uint32_t avail = 0;
    const uint8_t *p = pe_at(pe, rva, &avail);
    return p && avail >= n ? p : nullptr;
}

// The zero-terminated text at rva, shorter than PLUG_FORWARD_CHARS, within `limit` bytes and what the
// buffer holds. False when it does not end there.
bool pe_text(const plug_pe *pe, uint32_t rva, uint64_t limit, char (&out)[PLUG_FORWARD_CHARS])
{
    uint32_t avail = 0;
    const uint8_t *p = pe_at(pe, rva, &avail);
    if (!p)
        return false;
    uint64_t n = avail < limit ? avail : limit;
    if (n > PLUG_FORWARD_CHARS)
        n = PLUG_FORWARD_CHARS;
    const void *end = memchr(p, 0, (size_t)n);
    if (!end)
        return false;
    memcpy(out, p, (size_t)(static_cast<const uint8_t *>(end) - p) + 1);
    return true;
}

// name with ".dll" added when it has no extension, as the loader completes a module name; false when
// that does not fit.
bool pe_module_name(const char *name, size_t len, char (&out)[PLUG_FORWARD_CHARS])
{
    const bool dotted = memchr(name, '.', len) != nullptr;
    if (len + (dotted ? 0 : 4) >= PLUG_FORWARD_CHARS)
        return false;
    memcpy(out, name, len);
    strcpy(out + len, dotted ? "" : ".dll");
    return true;
}

plug_export pe_none()
{
    plug_export e;
    memset(&e, 0, sizeof(e));
    e.kind = PLUG_EXPORT_NONE;
    e.ordinal = -1;
    return e;
}

// A forwarder's text "module.name" or "module.#ordinal".
plug_export pe_forwarder(const plug_pe *pe, const char *text)
{
    plug_export e = pe_none();
    const char *dot = strrchr(text, '.');
    if (!dot || dot == text || !dot[1] || !pe_module_name(text, (size_t)(dot - text), e.module))
        return pe_none();
    if (pe->own_name[0] && plug_pe_same_module(e.module, pe->own_name))
        return pe_none();
    if (dot[1] == '#') {
        uint32_t n = 0;
        const char *d = dot + 2;
        for (; *d >= '0' && *d <= '9' && n <= 0xFFFF; ++d)
            n = n * 10 + (uint32_t)(*d - '0');
        if (d == dot + 2 || *d || n > 0xFFFF)
            return pe_none();
        e.ordinal = (int32_t)n;
    } else {
        strcpy(e.name, dot + 1);
    }
    e.kind = PLUG_EXPORT_FORWARD;
    return e;
}

// Entry index of the address table: code, a forwarder when it points inside the export directory, or
// nothing.
plug_export pe_function(const plug_pe *pe, uint32_t index)
{
    const uint8_t *entry = index < pe->function_count ? pe_need(pe, pe->functions_rva + 4 * index, 4) : nullptr;
    const uint32_t rva = entry ? le_get32(entry) : 0;
    if (rva == 0)
        return pe_none();
    if (rva >= pe->dir_rva && rva - pe->dir_rva < pe->dir_size) {
        char text[PLUG_FORWARD_CHARS];
        if (!pe_text(pe, rva, (uint64_t)pe->dir_rva + pe->dir_size - rva, text))
            return pe_none();
        return pe_forwarder(pe, text);
    }
    if (rva >= pe->image_size)
        return pe_none();
    plug_export e = pe_none();
    e.kind = PLUG_EXPORT_CODE;
    e.rva = rva;
    return e;
}

} // namespace

bool plug_pe_same_module(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (char)(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

bool plug_pe_open(const uint8_t *data, size_t size, plug_pe_layout layout, uint16_t machine, plug_pe *out)
{
    memset(out, 0, sizeof(*out));
    out->data = data, out->size = size, out->layout = layout;
    if (!data || size < 64 || data[0] != 'M' || data[1] != 'Z')
        return false;
    const uint64_t nt = le_get32(data + 0x3C);
    if (nt + 24 > size || memcmp(data + nt, "PE\0\0", 4) != 0)
        return false;
    const uint8_t *file_header = data + nt + 4;
    const uint16_t section_count = le_get16(file_header + 2);
    const uint32_t optional_size = le_get16(file_header + 16);
    const uint64_t optional = nt + 24, table = optional + optional_size;
    if (le_get16(file_header) != machine || section_count == 0 || section_count > PLUG_PE_MAX_SECTIONS ||
        table + 40ull * section_count > size)
        return false;
    uint32_t dirs_at, dir_count_at;
    if (machine == PLUG_PE_MACHINE_AMD64)
        dir_count_at = 108, dirs_at = 112;
    else if (machine == PLUG_PE_MACHINE_I386)
        dir_count_at = 92, dirs_at = 96;
    else
        return false;
    if (optional_size < dirs_at || le_get16(data + optional) != (machine == PLUG_PE_MACHINE_AMD64 ? 0x20B : 0x10B))
        return false;
    const uint8_t *opt = data + optional;
    out->image_size = le_get32(opt + 56);
    const uint32_t header_size = le_get32(opt + 60);
    // The headers and the section table lie inside the headers the loader maps, and those inside the
    // image; an image is no bigger than the buffer that holds it.
    if (header_size < table + 40ull * section_count || header_size > out->image_size ||
        (layout == PLUG_PE_FILE && header_size > size) || (layout == PLUG_PE_IMAGE && out->image_size > size))
        return false;
    out->sections[0] = {0, header_size, 0};
    out->section_count = 1;
    for (int i = 0; i < section_count; ++i) {
        const uint8_t *s = data + table + 40ull * i;
        const uint32_t virtual_size = le_get32(s + 8), va = le_get32(s + 12);
        const uint32_t raw_size = le_get32(s + 16), raw_offset = le_get32(s + 20);
        const uint32_t mapped = virtual_size ? virtual_size : raw_size;
        if (va < header_size || (uint64_t)va + mapped > out->image_size)
            return false;
        if (layout == PLUG_PE_FILE && raw_size && (uint64_t)raw_offset + raw_size > size)
            return false;
        out->sections[out->section_count++] = {va, raw_size < mapped ? raw_size : mapped, raw_offset};
    }
    const uint32_t dir_count = le_get32(opt + dir_count_at);
    if (dir_count < 1 || optional_size < dirs_at + 8)
        return true;
    const uint32_t dir_rva = le_get32(opt + dirs_at), dir_size = le_get32(opt + dirs_at + 4);
    if (!dir_rva)
        return true;
    uint32_t avail = 0;
    const uint8_t *dir = pe_at(out, dir_rva, &avail);
    if (!dir || avail < 40)
        return false;
    out->dir_rva = dir_rva, out->dir_size = dir_size;
    out->ordinal_base = le_get32(dir + 16);
    out->function_count = le_get32(dir + 20);
    out->name_count = le_get32(dir + 24);
    out->functions_rva = le_get32(dir + 28);
    out->names_rva = le_get32(dir + 32);
    out->ordinals_rva = le_get32(dir + 36);
    char own[PLUG_FORWARD_CHARS];
    if (pe_text(out, le_get32(dir + 12), PLUG_FORWARD_CHARS, own))
        pe_module_name(own, strlen(own), out->own_name);
    // Counts are bounded by what the tables they count can hold.
    uint32_t room = 0;
    out->name_count = pe_at(out, out->names_rva, &room) ? (out->name_count < room / 4 ? out->name_count : room / 4) : 0;
    out->name_count =
        pe_at(out, out->ordinals_rva, &room) ? (out->name_count < room / 2 ? out->name_count : room / 2) : 0;
    out->function_count =
        pe_at(out, out->functions_rva, &room) ? (out->function_count < room / 4 ? out->function_count : room / 4) : 0;
    return true;
}

plug_export plug_pe_export_by_ordinal(const plug_pe *pe, uint32_t ordinal)
{
    if (!pe->dir_rva || ordinal < pe->ordinal_base)
        return pe_none();
    return pe_function(pe, ordinal - pe->ordinal_base);
}

plug_export plug_pe_export_by_name(const plug_pe *pe, const char *name)
{
    const size_t len = strlen(name);
    if (!pe->dir_rva || len >= PE_NAME_MAX)
        return pe_none();
    for (uint32_t i = 0; i < pe->name_count; ++i) {
        const uint8_t *entry = pe_need(pe, pe->names_rva + 4 * i, 4);
        if (!entry)
            break;
        const uint8_t *p = pe_need(pe, le_get32(entry), (uint32_t)len + 1);
        if (!p || memcmp(p, name, len + 1) != 0)
            continue;
        const uint8_t *ordinal = pe_need(pe, pe->ordinals_rva + 2 * i, 2);
        return ordinal ? pe_function(pe, le_get16(ordinal)) : pe_none();
    }
    return pe_none();
}
