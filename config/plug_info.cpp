// The plug-in interface: type texts, size texts, guarded calls into plug-in code and the description of
// an installed plug-in.
#include "plug_info.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <xmmintrin.h>

#include "byte_order.h"
#include "fault_guard.h"
#include "file_util.h"
#include "plug_thread.h"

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

#ifdef _WIN64
const uint16_t PLUG_MACHINE = PLUG_PE_MACHINE_AMD64;
#else
const uint16_t PLUG_MACHINE = PLUG_PE_MACHINE_I386;
#endif

// A loaded module's image as the export reader takes it: its size is its own headers' SizeOfImage, which
// the reader checks against everything else it reads. The caller holds the fault guard.
static bool plug_module_pe(HMODULE module, plug_pe *out)
{
    const uint8_t *base = reinterpret_cast<const uint8_t *>(module);
    const uint32_t nt = le_get32(base + 0x3C);
    // SizeOfImage is read from the first page, which every image has.
    if (nt > 4096 - 88)
        return false;
    const uint32_t image_size = le_get32(base + nt + 24 + 56);
    return plug_pe_open(base, image_size, PLUG_PE_IMAGE, PLUG_MACHINE, out);
}

// plug_follow_forward without its guard, for a caller that holds one.
static void *plug_follow(const plug_export *forward, HMODULE self)
{
    plug_export e = *forward;
    HMODULE from = self;
    for (int step = 0; step < PLUG_FORWARD_STEPS && e.kind == PLUG_EXPORT_FORWARD; ++step) {
        wchar_t target_name[PLUG_FORWARD_CHARS];
        if (!MultiByteToWideChar(CP_ACP, 0, e.module, -1, target_name, PLUG_FORWARD_CHARS))
            return nullptr;
        HMODULE target = GetModuleHandleW(target_name);
        plug_pe pe;
        if (!target || target == self || target == from || !plug_module_pe(target, &pe))
            return nullptr;
        e = e.ordinal >= 0 ? plug_pe_export_by_ordinal(&pe, (uint32_t)e.ordinal) : plug_pe_export_by_name(&pe, e.name);
        if (e.kind == PLUG_EXPORT_CODE)
            return reinterpret_cast<BYTE *>(target) + e.rva;
        from = target;
    }
    return nullptr;
}

// The address of the export name of a loaded module, read from its export tables as the system's lookup
// reads them, forwarders followed by the one rule. The system's own lookup follows a forwarder that comes
// back round without end and overflows the stack.
static void *plug_resolve_export(HMODULE module, const char *name)
{
    plug_pe pe;
    if (!plug_module_pe(module, &pe))
        return nullptr;
    const plug_export e = plug_pe_export_by_name(&pe, name);
    if (e.kind == PLUG_EXPORT_CODE)
        return reinterpret_cast<BYTE *>(module) + e.rva;
    return e.kind == PLUG_EXPORT_FORWARD ? plug_follow(&e, module) : nullptr;
}

struct plug_follow_call {
    const plug_export *forward;
    HMODULE self;
    void *target;
};

void *plug_follow_forward(const plug_export *forward, HMODULE self)
{
    plug_follow_call call = {forward, self, nullptr};
    const int ok = plug_guarded(
        [](void *arg) {
            plug_follow_call *c = static_cast<plug_follow_call *>(arg);
            c->target = plug_follow(c->forward, c->self);
        },
        &call);
    return ok ? call.target : nullptr;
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

static void plug_describe_not_valid(plug_item_desc *out)
{
    memset(out, 0, sizeof(*out));
    out->icon = PLUG_ICON_ERROR;
    wcscpy(out->text, L"FILE IS NOT A VALID PLUG-IN!!!");
}

const wchar_t PLUG_NOT_ASKED_TEXT[] = L"NOT ASKED: plug-in calls that never returned hold every place for another "
                                      L"call.\nClose Config and open it again to ask this plug-in.";

// Nothing is known of a plug-in that was not asked: it is not called invalid.
static void plug_describe_not_asked(plug_ask why, plug_item_desc *out)
{
    memset(out, 0, sizeof(*out));
    out->asked = why;
    out->icon = PLUG_ICON_WARNING;
    if (why == PLUG_NOT_ASKED_NO_SLOT)
        wcscpy(out->text, PLUG_NOT_ASKED_TEXT);
}

// What plug_describe shows, found on the calling thread with the fault guard around the plug-in's code;
// the module is kept in *held while it is loaded.
static void plug_describe_module(const wchar_t *full_path, HMODULE *held, plug_item_desc *out)
{
    plug_describe_not_valid(out);
    HMODULE module = *held = plug_load(full_path);
    plg_get_info_fn get_info = (plg_get_info_fn)plug_find_entry(module, "plg_GetInfo");
    if (!get_info) {
        *held = nullptr;
        plug_unload(module);
        return;
    }
    out->text[0] = 0;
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
    *held = nullptr;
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

struct plug_describe_job {
    wchar_t path[FILE_PATH_CHARS];
    HMODULE module; // while the job holds it
    plug_item_desc desc;
};

void plug_describe(const wchar_t *full_path, plug_item_desc *out)
{
    plug_describe_job job = {};
    if (!full_path || wcslen(full_path) >= FILE_PATH_CHARS) {
        plug_describe_not_valid(out);
        return;
    }
    wcscpy(job.path, full_path);
    const plug_job_spec spec = {[](void *arg) {
                                    plug_describe_job *j = static_cast<plug_describe_job *>(arg);
                                    plug_describe_module(j->path, &j->module, &j->desc);
                                },
                                &job, sizeof(job), full_path,
                                [](void *arg) { plug_unload(static_cast<plug_describe_job *>(arg)->module); }};
    switch (plug_job_run(&spec)) {
    case PLUG_JOB_DONE:
        *out = job.desc;
        break;
    case PLUG_JOB_NOT_RUN:
        plug_describe_not_asked(PLUG_NOT_ASKED_NO_SLOT, out);
        break;
    case PLUG_JOB_WAITING:
        plug_describe_not_asked(PLUG_NOT_ASKED_WAITING, out);
        break;
    case PLUG_JOB_LOST:
    case PLUG_JOB_ABANDONED:
        plug_describe_not_valid(out);
        break;
    }
}

struct plug_entry_job {
    wchar_t path[FILE_PATH_CHARS];
    HMODULE module; // while the job holds it
    char entry[32];
    HWND dialog;
    bool found;
};

plug_entry_result plug_run_dialog_entry(const wchar_t *full_path, const char *entry, HWND dialog)
{
    plug_entry_job job = {};
    if (!full_path || wcslen(full_path) >= FILE_PATH_CHARS || strlen(entry) >= sizeof(job.entry))
        return PLUG_ENTRY_MISSING;
    wcscpy(job.path, full_path);
    strcpy(job.entry, entry);
    job.dialog = dialog;
    const plug_job_spec spec = {[](void *arg) {
                                    plug_entry_job *j = static_cast<plug_entry_job *>(arg);
                                    j->module = plug_load(j->path);
                                    plg_dialog_fn fn = (plg_dialog_fn)plug_find_entry(j->module, j->entry);
                                    j->found = fn != nullptr;
                                    if (fn)
                                        plug_call_dialog(fn, j->dialog); // a fault inside the plug-in is swallowed
                                    HMODULE module = j->module;
                                    j->module = nullptr;
                                    plug_unload(module);
                                },
                                &job, sizeof(job), nullptr,
                                [](void *arg) { plug_unload(static_cast<plug_entry_job *>(arg)->module); }};
    switch (plug_job_run(&spec)) {
    case PLUG_JOB_DONE:
        return job.found ? PLUG_ENTRY_CALLED : PLUG_ENTRY_MISSING;
    case PLUG_JOB_LOST:      // it was called and ended its thread
    case PLUG_JOB_ABANDONED: // still running: a plug-in's own dialog may well stay open this long
        return PLUG_ENTRY_CALLED;
    case PLUG_JOB_NOT_RUN:
        return PLUG_ENTRY_NOT_ASKED;
    case PLUG_JOB_WAITING:
        break;
    }
    return PLUG_ENTRY_WAITING;
}
