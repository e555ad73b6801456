// The export check of a file offered as a plug-in: its PE export table is read from the file, so nothing
// of the file runs before it is installed.
#include "plug_info.h"

#include <string.h>

#include "file_util.h"
#include "path_util.h"
#include "util_text.h"

namespace {

struct pe_file {
    HANDLE handle;
    uint64_t size;
};

bool read_at(const pe_file &f, uint64_t offset, void *buf, DWORD n)
{
    if (offset > f.size || n > f.size - offset)
        return false;
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)offset;
    DWORD got = 0;
    return SetFilePointerEx(f.handle, pos, nullptr, FILE_BEGIN) && ReadFile(f.handle, buf, n, &got, nullptr) &&
           got == n;
}

uint16_t u16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}
uint32_t u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

struct pe_section {
    uint32_t va, raw_size, raw_offset;
};

enum { PE_MAX_SECTIONS = 96, PE_MAX_NAMES = 65536, PE_NAME_BYTES = 16 };

// File offset of rva when `need` bytes from it lie in one section's data in the file; 0 otherwise.
uint64_t rva_to_offset(const pe_section *sections, int count, uint32_t rva, uint32_t need)
{
    for (int i = 0; i < count; ++i) {
        const pe_section &s = sections[i];
        if (rva >= s.va && (uint64_t)rva - s.va + need <= s.raw_size)
            return (uint64_t)s.raw_offset + (rva - s.va);
    }
    return 0;
}

// What the forwarder check needs of the export directory.
struct pe_exports {
    const pe_section *sections;
    int section_count;
    uint32_t dir_rva, dir_size, function_count, functions_rva, ordinals_rva;
};

enum { PE_FORWARD_BYTES = 256 };

// The zero-terminated text at rva, at most PE_FORWARD_BYTES with its terminator, read from what lies in
// one section. False when it does not end there.
bool read_text(const pe_file &f, const pe_exports &e, uint32_t rva, char (&out)[PE_FORWARD_BYTES])
{
    uint32_t n = PE_FORWARD_BYTES;
    uint64_t at = 0;
    while (n > 0 && !(at = rva_to_offset(e.sections, e.section_count, rva, n)))
        --n;
    if (!at || !read_at(f, at, out, n))
        return false;
    const size_t len = strnlen(out, n);
    if (len == n)
        return false;
    return true;
}

// Whether the named export number i leads to no code of its own: a forwarder ("module.name") to the
// file's own module (its directory's name or its file name, with ".dll" understood where the module has
// no extension, as the loader reads it), which the system's lookup follows without end, or an export whose
// address cannot be read at all.
bool export_leads_nowhere(const pe_file &f, const pe_exports &e, uint32_t i, const char *own_name,
                          const wchar_t *file_name)
{
    uint8_t b[4];
    uint64_t at = rva_to_offset(e.sections, e.section_count, e.ordinals_rva + 2 * i, 2);
    if (!at || !read_at(f, at, b, 2))
        return true;
    const uint32_t index = u16(b);
    if (index >= e.function_count)
        return true;
    at = rva_to_offset(e.sections, e.section_count, e.functions_rva + 4 * index, 4);
    if (!at || !read_at(f, at, b, 4))
        return true;
    const uint32_t rva = u32(b);
    if (rva < e.dir_rva || rva - e.dir_rva >= e.dir_size)
        return false;
    char forward[PE_FORWARD_BYTES];
    if (!read_text(f, e, rva, forward))
        return true;
    char *dot = strrchr(forward, '.');
    if (!dot)
        return true;
    *dot = 0;
    wchar_t module[PE_FORWARD_BYTES + 4], own[PE_FORWARD_BYTES];
    if (!MultiByteToWideChar(CP_ACP, 0, forward, -1, module, PE_FORWARD_BYTES))
        return true;
    if (!wcschr(module, L'.'))
        wcscat(module, L".dll");
    if (text_equal_nocase(module, file_name))
        return true;
    return MultiByteToWideChar(CP_ACP, 0, own_name, -1, own, PE_FORWARD_BYTES) && text_equal_nocase(module, own);
}

unsigned read_exports(const pe_file &f, const wchar_t *file_name)
{
    uint8_t dos[64];
    if (!read_at(f, 0, dos, sizeof(dos)) || dos[0] != 'M' || dos[1] != 'Z')
        return 0;
    const uint32_t nt = u32(dos + 0x3C);
    uint8_t head[24];
    if (!read_at(f, nt, head, sizeof(head)) || memcmp(head, "PE\0\0", 4) != 0)
        return 0;
    const int section_count = u16(head + 6);
    const uint32_t optional_size = u16(head + 20);
    if (section_count <= 0 || section_count > PE_MAX_SECTIONS || optional_size > 4096)
        return 0;
    uint8_t optional[4096];
    if (!read_at(f, (uint64_t)nt + 24, optional, optional_size) || optional_size < 2)
        return 0;
    uint32_t count_at, dirs_at;
    switch (u16(optional)) {
    case 0x10B: // PE32
        count_at = 92, dirs_at = 96;
        break;
    case 0x20B: // PE32+
        count_at = 108, dirs_at = 112;
        break;
    default:
        return 0;
    }
    if (dirs_at + 8 > optional_size || u32(optional + count_at) < 1)
        return 0;
    const uint32_t export_rva = u32(optional + dirs_at);
    if (export_rva == 0)
        return 0;

    pe_section sections[PE_MAX_SECTIONS];
    for (int i = 0; i < section_count; ++i) {
        uint8_t s[40];
        if (!read_at(f, (uint64_t)nt + 24 + optional_size + 40ull * i, s, sizeof(s)))
            return 0;
        sections[i] = {u32(s + 12), u32(s + 16), u32(s + 20)};
    }
    uint8_t dir[40];
    uint64_t at = rva_to_offset(sections, section_count, export_rva, sizeof(dir));
    if (!at || !read_at(f, at, dir, sizeof(dir)))
        return 0;
    const pe_exports exports = {sections,      section_count, export_rva,   u32(optional + dirs_at + 4),
                                u32(dir + 20), u32(dir + 28), u32(dir + 36)};
    char own_name[PE_FORWARD_BYTES];
    if (!read_text(f, exports, u32(dir + 12), own_name))
        own_name[0] = 0;
    uint32_t name_count = u32(dir + 24);
    const uint32_t names_rva = u32(dir + 32);
    if (name_count > PE_MAX_NAMES)
        name_count = PE_MAX_NAMES;
    unsigned found = 0;
    for (uint32_t i = 0; i < name_count; ++i) {
        uint8_t entry[4];
        uint64_t entry_at = rva_to_offset(sections, section_count, names_rva + 4 * i, 4);
        if (!entry_at || !read_at(f, entry_at, entry, 4))
            break;
        // A name may end close to the end of its section: read what is there, at most 16 bytes.
        const uint32_t name_rva = u32(entry);
        char name[PE_NAME_BYTES + 1] = {};
        uint32_t n = PE_NAME_BYTES;
        uint64_t name_at = 0;
        while (n > 0 && !(name_at = rva_to_offset(sections, section_count, name_rva, n)))
            --n;
        if (!name_at || !read_at(f, name_at, name, n))
            continue;
        for (unsigned k = 0; k < sizeof(PLUG_ENTRY_NAMES) / sizeof(PLUG_ENTRY_NAMES[0]); ++k) {
            const size_t len = strlen(PLUG_ENTRY_NAMES[k]);
            if (len < n && memcmp(name, PLUG_ENTRY_NAMES[k], len + 1) == 0 &&
                !export_leads_nowhere(f, exports, i, own_name, file_name))
                found |= 1u << k;
        }
    }
    return found;
}

} // namespace

unsigned plug_file_entry_points(const wchar_t *path)
{
    // The file is the user's (a dropped file or a shortcut's target): disk files only, so that a pipe
    // or device named there is never opened by this elevated program.
    HANDLE handle = (HANDLE)file_open_disk(path, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    unsigned found = 0;
    if (GetFileSizeEx(handle, &size))
        found = read_exports({handle, (uint64_t)size.QuadPart}, path_filename(path));
    CloseHandle(handle);
    return found;
}
