// The information picture: fetched into the temporary folder through kdsinet.dll, decoded into a bitmap.
#include "upd_dialogs.h"

#include <ole2.h>
#include <olectl.h>
#include <string.h>
#include <wchar.h>

#include "path_util.h"
#include "upd_net.h"
#include "file_util.h" // FILE_PATH_CHARS

static int upd_is_name_char(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' || c == L'_' ||
           c == L'-';
}

int upd_picture_file_name(const wchar_t *url, wchar_t *name)
{
    name[0] = 0;
    const wchar_t *slash = wcsrchr(url, L'/'), *backslash = wcsrchr(url, L'\\');
    const wchar_t *sep = slash > backslash ? slash : backslash;
    const wchar_t *last = sep && sep[1] ? sep + 1 : L"temp.bin";
    // The name goes into a path: only a plain file name can come from the address.
    for (const wchar_t *p = last; *p; ++p)
        if (!upd_is_name_char(*p))
            return 0;
    static const wchar_t prefix[] = L"_kds_infopage_";
    size_t plen = wcslen(prefix), llen = wcslen(last);
    if (plen + llen > FILE_PATH_CHARS - 1)
        return 0;
    wcscpy(name, prefix);
    wcscpy(name + plen, last);
    return 1;
}

int upd_store_body(const upd_inet &inet, void *handle, HANDLE file, int announced, const volatile LONG *stop)
{
    enum { CHUNK = UPD_PICTURE_CHUNK };
    char buffer[CHUNK];
    uint32_t total = 0;
    for (;;) {
        int n = inet.read(handle, buffer, CHUNK);
        if (stop && *stop)
            return 0; // nobody waits for this picture any more
        if (n < 0)
            return 0; // the library reports the body broken
        if (n == 0)
            break;
        if (n > CHUNK || total + (uint32_t)n > UPD_PICTURE_MAX_BYTES)
            return 0; // a library that claims more than the buffer holds, or a picture past the cap
        DWORD done = 0;
        if (!WriteFile(file, buffer, (DWORD)n, &done, nullptr) || done != (DWORD)n)
            return 0;
        total += (uint32_t)n;
    }
    return upd_body_check((int)total, announced, UPD_PICTURE_MAX_BYTES + 1) == UPD_BODY_WHOLE;
}

// The fetch of the picture: the library, the connection and the body stored in the file at path.
struct upd_picture_fetch {
    upd_fetch fetch;
    wchar_t url[FILE_PATH_CHARS];
    wchar_t path[FILE_PATH_CHARS];
    int ok;
};

static void upd_picture_fetch_body(upd_fetch *fetch)
{
    upd_picture_fetch *f = reinterpret_cast<upd_picture_fetch *>(fetch);
    upd_inet inet;
    if (upd_inet_load(&inet, 1) != UPD_INET_OK)
        return;
    void *handle = inet.connect(f->url);
    if (!handle) {
        upd_inet_release(&inet);
        return;
    }
    int announced = inet.get_size(handle);
    HANDLE file = CreateFileW(f->path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        f->ok = upd_store_body(inet, handle, file, announced, &f->fetch.late);
        CloseHandle(file);
    }
    inet.disconnect(handle);
    upd_inet_release(&inet);
}

int upd_download_to_temp(const wchar_t *url, wchar_t *path)
{
    path[0] = 0;
    wchar_t name[FILE_PATH_CHARS];
    if (!upd_is_web_address(url) || wcslen(url) >= FILE_PATH_CHARS || !upd_picture_file_name(url, name))
        return 0;
    wchar_t temp[FILE_PATH_CHARS + 1];
    DWORD n = GetTempPathW(FILE_PATH_CHARS + 1, temp);
    if (n == 0 || n >= FILE_PATH_CHARS)
        return 0;
    wcscpy(path, temp);
    path_join(path, name);
    if (!path[0])
        return 0;
    upd_picture_fetch *fetch =
        static_cast<upd_picture_fetch *>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(upd_picture_fetch)));
    if (!fetch)
        return 0;
    fetch->fetch.body = upd_picture_fetch_body;
    wcscpy(fetch->url, url);
    wcscpy(fetch->path, path);
    // A picture that has not arrived by the deadline is no picture.
    if (!upd_fetch_run(&fetch->fetch))
        return 0;
    int ok = fetch->ok && !fetch->fetch.faulted;
    HeapFree(GetProcessHeap(), 0, fetch);
    return ok;
}

HBITMAP pic_from_file(const wchar_t *path, int max_width, int max_height)
{
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > UPD_PICTURE_MAX_BYTES) {
        CloseHandle(file);
        return nullptr;
    }
    DWORD count = (DWORD)size.QuadPart;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, count);
    if (!block) {
        CloseHandle(file);
        return nullptr;
    }
    DWORD got = 0;
    BOOL read_ok = ReadFile(file, block, count, &got, nullptr);
    CloseHandle(file);
    // A file that shrank while it was read is not decoded from what arrived.
    HBITMAP bitmap = read_ok && got == count ? pic_from_memory(got, block, max_width, max_height) : nullptr;
    GlobalFree(block);
    return bitmap;
}

// The system's loader run on a block of its own: the bitmap copied from the picture it made, or null.
struct pic_decode {
    upd_fetch fetch;
    HGLOBAL block; // until the stream takes it over
    HBITMAP result;
};

static void pic_decode_body(upd_fetch *fetch)
{
    pic_decode *d = reinterpret_cast<pic_decode *>(fetch);
    HRESULT com = CoInitialize(nullptr);
    IStream *stream = nullptr;
    HRESULT made = CreateStreamOnHGlobal(d->block, TRUE, &stream);
    if (FAILED(made) || !stream) {
        GlobalFree(d->block);
        d->block = nullptr;
        if (SUCCEEDED(com))
            CoUninitialize();
        return;
    }
    d->block = nullptr; // the stream frees it
    IPicture *picture = nullptr;
    if (SUCCEEDED(OleLoadPicture(stream, 0, TRUE, IID_IPicture, reinterpret_cast<void **>(&picture))) && picture) {
        OLE_HANDLE handle = 0;
        if (SUCCEEDED(picture->get_Handle(&handle)) && handle) {
            HGDIOBJ object = reinterpret_cast<HGDIOBJ>((UINT_PTR)handle);
            if (GetObjectType(object) == OBJ_BITMAP)
                d->result = static_cast<HBITMAP>(CopyImage(object, IMAGE_BITMAP, 0, 0, 0));
        }
        picture->Release();
    }
    stream->Release();
    // Only a call that initialised COM is balanced.
    if (SUCCEEDED(com))
        CoUninitialize();
}

static void pic_decode_abandoned(upd_fetch *fetch)
{
    pic_decode *d = reinterpret_cast<pic_decode *>(fetch);
    if (d->block)
        GlobalFree(d->block);
    if (d->result)
        DeleteObject(d->result);
}

HBITMAP pic_from_memory(uint32_t count, const void *data, int max_width, int max_height)
{
    // The system's loader is handed only what starts like a format it is meant to read here, and only
    // what its headers show it can decode within bounds: it allocates what the header claims before it
    // looks at the pixel data, keeps every frame, passes over the picture once per scan and reads pixels
    // wherever the header puts them, so a small file can demand gigabytes, minutes or memory it does
    // not hold.
    int width, height;
    if (!pic_header_bounded(count, data, &width, &height) || width > max_width || height > max_height)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, count);
    if (!block)
        return nullptr;
    void *bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(bytes, data, count);
    GlobalUnlock(block);

    pic_decode *decode = static_cast<pic_decode *>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(pic_decode)));
    if (!decode) {
        GlobalFree(block);
        return nullptr;
    }
    decode->fetch.body = pic_decode_body;
    decode->fetch.abandoned = pic_decode_abandoned;
    decode->block = block;
    // What the headers cannot show (the cost of each frame's or scan's coded data) is bounded by the
    // fetches' deadline: a picture not decoded by then is no picture.
    if (!upd_fetch_run(&decode->fetch))
        return nullptr;
    HBITMAP result = decode->fetch.faulted ? nullptr : decode->result;
    if (decode->fetch.faulted)
        pic_decode_abandoned(&decode->fetch); // what a fault left: the block or a bitmap
    HeapFree(GetProcessHeap(), 0, decode);
    return result;
}
