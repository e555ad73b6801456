// The plug-in interface: type texts, size texts, guarded calls into plug-in code and the description of
// an installed plug-in.
#include "plug_info.h"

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

// Whether the export tables of a loaded image lie inside the image as its own headers give its size.
// The system's lookup reads them from memory without asking, so a DLL whose export directory points
// past its end would make the lookup read memory that is not there.
static bool plug_exports_in_image(const BYTE *base)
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
    return true;
}

struct plug_entry_call {
    HMODULE module;
    const char *name;
    void *entry;
};

static void plug_entry_body(void *arg)
{
    plug_entry_call *c = static_cast<plug_entry_call *>(arg);
    if (plug_exports_in_image(reinterpret_cast<const BYTE *>(c->module)))
        c->entry = reinterpret_cast<void *>(GetProcAddress(c->module, c->name));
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
