// The plug-in interface: type texts, size texts, guarded calls into plug-in code and the description of
// an installed plug-in.
#include "plug_info.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <xmmintrin.h>

#include "fault_guard.h"

const char *const PLUG_ENTRY_NAMES[6] = {"plg_GetInfo",  "flt_LoadImage", "flt_SaveImage",
                                         "efx_DoEffect", "dev_ReadImage", "dev_SendImage"};

const wchar_t *plug_type_text(uint32_t type)
{
    switch (type) {
    case 0:
        return L"Invalid Plug-in Type";
    case 1:
        return L"Image File Filter Plug-in";
    case 2:
        return L"Imaging Device Plug-in";
    case 4:
        return L"Effects Processor Plug-in";
    case 16:
        return L"Graphics Engine Extension";
    case 32:
        return L"Resident Device Plug-in";
    default:
        return L"Hybrid Plug-in";
    }
}

void fs_size_format(uint64_t size, wchar_t *out)
{
    const size_t cap = PLUG_SIZE_CHARS - 1;
    if (size < 1024)
        _snwprintf(out, cap, L"%i bytes", (int)size);
    else if (size < (1ull << 20))
        _snwprintf(out, cap, L"%.4g KB", (double)size / 1024.0);
    else if (size < (1ull << 30))
        _snwprintf(out, cap, L"%.4g MB", (double)size / 1048576.0);
    else
        _snwprintf(out, cap, L"%.4g GB", (double)size / 1073741824.0);
    out[cap] = 0;
}

uint64_t fs_size_text(const wchar_t *path, wchar_t *out)
{
    if (out)
        out[0] = 0;
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    BOOL ok = GetFileSizeEx(file, &size);
    CloseHandle(file);
    if (!ok)
        return 0;
    if (out)
        fs_size_format((uint64_t)size.QuadPart, out);
    return (uint64_t)size.QuadPart;
}

// The caller's floating-point control state: a plug-in may change precision, rounding or exception masks
// and never put them back.
struct plug_fp_state {
    unsigned int csr;
    unsigned short cw;
};

static void plug_fp_save(plug_fp_state *s)
{
    s->csr = _mm_getcsr();
    __asm__ __volatile__("fnstcw %0" : "=m"(s->cw));
}

static void plug_fp_restore(const plug_fp_state *s)
{
    __asm__ __volatile__("fnclex");
    __asm__ __volatile__("fldcw %0" : : "m"(s->cw));
    _mm_setcsr(s->csr);
}

// body(arg) under the fault guard with the caller's floating-point state kept around it; 1 when it
// returned, 0 when it faulted.
static int plug_guarded(fault_body body, void *arg)
{
    plug_fp_state fp;
    plug_fp_save(&fp);
    int ok = fault_call_guarded(body, arg, nullptr);
    plug_fp_restore(&fp);
    return ok;
}

struct plug_info_call {
    plg_get_info_fn fn;
    plug_info *info;
    uint32_t type;
};

static void plug_info_body(void *arg)
{
    plug_info_call *c = static_cast<plug_info_call *>(arg);
    c->type = c->fn(c->info);
}

int plug_call_get_info(plg_get_info_fn fn, plug_info *info, uint32_t *type)
{
    memset(info, 0, sizeof(*info));
    plug_info_call call = {fn, info, 0};
    int ok = plug_guarded(plug_info_body, &call);
    info->name[sizeof(info->name) / sizeof(info->name[0]) - 1] = 0;
    // What a faulting plug-in left half-written in the record is not its answer.
    if (!ok)
        memset(info, 0, sizeof(*info));
    *type = ok ? call.type : 0;
    return ok;
}

struct plug_dialog_call {
    plg_dialog_fn fn;
    HWND dialog;
};

static void plug_dialog_body(void *arg)
{
    plug_dialog_call *c = static_cast<plug_dialog_call *>(arg);
    c->fn(c->dialog);
}

int plug_call_dialog(plg_dialog_fn fn, HWND dialog)
{
    plug_dialog_call call = {fn, dialog};
    return plug_guarded(plug_dialog_body, &call);
}

// Appends piece to text (PLUG_DESC_CHARS), cut to the room that is left.
static void plug_append(wchar_t *text, const wchar_t *piece)
{
    size_t len = wcslen(text);
    if (len >= PLUG_DESC_CHARS - 1)
        return;
    wcsncat(text, piece, PLUG_DESC_CHARS - 1 - len);
}

struct plug_load_call {
    const wchar_t *path;
    HMODULE module;
};

// A plug-in's start-up code runs inside LoadLibraryW, so the load is guarded like its other calls.
static void plug_load_body(void *arg)
{
    plug_load_call *c = static_cast<plug_load_call *>(arg);
    c->module = LoadLibraryW(c->path);
}

static bool plug_is_full_path(const wchar_t *path)
{
    if (!path)
        return false;
    if (path[0] == L'\\' && path[1] == L'\\')
        return true;
    return ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) && path[1] == L':' &&
           path[2] == L'\\';
}

HMODULE plug_load(const wchar_t *full_path)
{
    if (!plug_is_full_path(full_path))
        return nullptr;
    plug_load_call call = {full_path, nullptr};
    UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    int ok = plug_guarded(plug_load_body, &call);
    SetErrorMode(old_mode);
    return ok ? call.module : nullptr;
}

void plug_unload(HMODULE module)
{
    if (!module)
        return;
    plug_guarded([](void *m) { FreeLibrary(static_cast<HMODULE>(m)); }, module);
}

// The export directory of a loaded image, when its tables lie inside the image as its own headers give
// its size (false otherwise). The tables are read from memory without asking, so a DLL whose export
// directory points past its end must not be read at all.
struct plug_exports {
    const IMAGE_EXPORT_DIRECTORY *dir;
    uint64_t dir_rva, dir_size, image;
};

static bool plug_exports_in_image(const BYTE *base, plug_exports *out)
{
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0)
        return false;
    const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const uint64_t image = nt->OptionalHeader.SizeOfImage;
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        (uint64_t)dos->e_lfanew + sizeof(*nt) > image ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT)
        return false;
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress || dir.Size < sizeof(IMAGE_EXPORT_DIRECTORY) ||
        (uint64_t)dir.VirtualAddress + dir.Size > image)
        return false;
    const IMAGE_EXPORT_DIRECTORY *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + dir.VirtualAddress);
    const uint64_t names = exports->NumberOfNames;
    if ((uint64_t)exports->AddressOfFunctions + 4ull * exports->NumberOfFunctions > image ||
        (uint64_t)exports->AddressOfNames + 4 * names > image ||
        (uint64_t)exports->AddressOfNameOrdinals + 2 * names > image)
        return false;
    const DWORD *name_rvas = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    for (uint64_t i = 0; i < names; ++i)
        if (name_rvas[i] >= image)
            return false;
    *out = {exports, dir.VirtualAddress, dir.Size, image};
    return true;
}

// Forwarders followed from an entry point before it counts as missing: a chain this long is no plug-in's
// design, and one that comes back to where it started never ends.
enum { PLUG_FORWARD_STEPS = 4, PLUG_FORWARD_CHARS = 256 };

// Index into the address table of the export named name; -1 when there is none.
static int64_t plug_export_index(const BYTE *base, const plug_exports &e, const char *name)
{
    const DWORD *name_rvas = reinterpret_cast<const DWORD *>(base + e.dir->AddressOfNames);
    const WORD *ordinals = reinterpret_cast<const WORD *>(base + e.dir->AddressOfNameOrdinals);
    const size_t len = strlen(name);
    for (DWORD i = 0; i < e.dir->NumberOfNames; ++i)
        if (e.image - name_rvas[i] > len && memcmp(base + name_rvas[i], name, len + 1) == 0)
            return ordinals[i];
    return -1;
}

// The address of the export name of a loaded module, read from its export tables as the system's lookup
// reads them. A forwarder ("module.name" or "module.#ordinal") is followed into a module that is already
// loaded (loading one would run code the plug-in names); a forwarder to the module it is in, to a module
// not loaded, or more than PLUG_FORWARD_STEPS of them in a row give null. The system's own lookup follows
// such forwarders without end and overflows the stack.
static void *plug_resolve_export(HMODULE module, const char *name)
{
    char want[PLUG_FORWARD_CHARS];
    if (strlen(name) >= sizeof(want))
        return nullptr;
    strcpy(want, name);
    int64_t ordinal = -1; // by ordinal instead of by name
    for (int step = 0;; ++step) {
        const BYTE *base = reinterpret_cast<const BYTE *>(module);
        plug_exports e;
        if (!plug_exports_in_image(base, &e))
            return nullptr;
        const int64_t index = ordinal >= 0 ? ordinal - (int64_t)e.dir->Base : plug_export_index(base, e, want);
        if (index < 0 || index >= (int64_t)e.dir->NumberOfFunctions)
            return nullptr;
        const DWORD rva = reinterpret_cast<const DWORD *>(base + e.dir->AddressOfFunctions)[index];
        if (rva == 0 || rva >= e.image)
            return nullptr;
        if (rva < e.dir_rva || rva >= e.dir_rva + e.dir_size)
            return const_cast<BYTE *>(base + rva);
        if (step == PLUG_FORWARD_STEPS)
            return nullptr;
        // The forwarder's text lies inside the export directory; it must end there.
        char forward[PLUG_FORWARD_CHARS];
        const uint64_t room = e.dir_rva + e.dir_size - rva;
        const size_t len = strnlen(reinterpret_cast<const char *>(base + rva),
                                   room < sizeof(forward) ? (size_t)room : sizeof(forward));
        if (len == room || len == sizeof(forward))
            return nullptr;
        memcpy(forward, base + rva, len + 1);
        char *dot = strrchr(forward, '.');
        if (!dot || dot == forward || !dot[1])
            return nullptr;
        *dot = 0;
        wchar_t target_name[PLUG_FORWARD_CHARS];
        if (!MultiByteToWideChar(CP_ACP, 0, forward, -1, target_name, PLUG_FORWARD_CHARS))
            return nullptr;
        HMODULE target = GetModuleHandleW(target_name);
        if (!target || target == module)
            return nullptr;
        if (dot[1] == '#') {
            char *end = nullptr;
            const unsigned long n = strtoul(dot + 2, &end, 10);
            if (end == dot + 2 || *end || n > 0xFFFF)
                return nullptr;
            ordinal = (int64_t)n;
        } else {
            ordinal = -1;
            strcpy(want, dot + 1);
        }
        module = target;
    }
}

struct plug_entry_call {
    HMODULE module;
    const char *name;
    void *entry;
};

static void plug_entry_body(void *arg)
{
    plug_entry_call *c = static_cast<plug_entry_call *>(arg);
    c->entry = plug_resolve_export(c->module, c->name);
}

void *plug_find_entry(HMODULE module, const char *name)
{
    if (!module)
        return nullptr;
    plug_entry_call call = {module, name, nullptr};
    return plug_guarded(plug_entry_body, &call) ? call.entry : nullptr;
}

void plug_describe(const wchar_t *full_path, plug_item_desc *out)
{
    memset(out, 0, sizeof(*out));
    out->icon = PLUG_ICON_ERROR;
    HMODULE module = plug_load(full_path);
    plg_get_info_fn get_info = (plg_get_info_fn)plug_find_entry(module, "plg_GetInfo");
    if (!get_info) {
        wcscpy(out->text, L"FILE IS NOT A VALID PLUG-IN!!!");
        plug_unload(module);
        return;
    }
    out->loaded = true;
    plug_info info;
    uint32_t type = 0;
    const wchar_t *kind;
    if (plug_call_get_info(get_info, &info, &type)) {
        out->answered = true;
        out->type = type;
        plug_append(out->text, info.name);
        plug_append(out->text, L"\n");
        kind = plug_type_text(type);
    } else {
        plug_append(out->text, L"<<error retrieving name>>\n");
        kind = L"<<unavailable>>";
    }
    out->interface_version = info.interface_version;
    plug_unload(module);

    wchar_t size[PLUG_SIZE_CHARS];
    if (!fs_size_text(full_path, size))
        wcscpy(size, L"<unknown>");
    wchar_t line[PLUG_DESC_CHARS];
    _snwprintf(line, PLUG_DESC_CHARS - 1, L"Info: %s; %s\n", kind, size);
    line[PLUG_DESC_CHARS - 1] = 0;
    plug_append(out->text, line);
    const bool too_old = info.interface_version < PLUG_OLDEST_INTERFACE;
    _snwprintf(line, PLUG_DESC_CHARS - 1, L"Interface: SwiftBridge\x2122 (%i,%i)%s\n",
               (int)(info.interface_version >> 16), (int)(info.interface_version & 0xFFFF),
               too_old ? L" = TOO OLD" : L"");
    line[PLUG_DESC_CHARS - 1] = 0;
    plug_append(out->text, line);
    out->icon = !too_old ? PLUG_ICON_OWN : out->answered ? PLUG_ICON_WARNING : PLUG_ICON_ERROR;
}
