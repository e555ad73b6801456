// File associations: the table of the suite's file types and the registry entries that make one.
// The suite's classes are written under the machine's class keys; the extension's previous handler is
// kept beside the new one and put back on removal.
#include "assoc.h"

#include <stdio.h>
#include <string.h>

#include "cfg_state.h"
#include "reg_util.h"
#include "util_text.h"

const wchar_t *const assoc_table[ASSOC_ROWS + 1] = {
    L".pvx|Kaldris Draw KDS Image|Easel| /i-pvx /thumb",
    L".bmp|Bitmap Image|Lightbox| /i-bmp",
    L".dib|Bitmap Image|Lightbox| /i-bmp",
    L".rle|Bitmap Image|Lightbox| /i-bmp /thumb",
    L".jpg|JPEG/JFIF Image|Lightbox| /i-jpg",
    L".jpe|JPEG/JFIF Image|Lightbox| /i-jpg",
    L".jpeg|JPEG/JFIF Image|Lightbox| /i-jpg",
    L".jff|JPEG/JFIF Image|Lightbox| /i-jpg",
    L".jfif|JPEG/JFIF Image|Lightbox| /i-jpg",
    L".gif|GIF Image|Lightbox| /i-gif",
    L".png|PNG Image|Lightbox| /i-bmp ",
    L".tif|TIFF Image|Lightbox| /i-bmp ",
    L".tiff|TIFF Image|Lightbox| /i-bmp ",
    L".tga|Targa Image|Lightbox| /i-bmp /thumb",
    L".pcx|PC eXchange Image|Lightbox| /i-bmp /thumb",
    L".gtx|GTX Group IV Texture|Lightbox| /i-bmp /thumb",
    L".ppm|NetPBM Bitmap (Color)|Lightbox| /i-bmp /thumb",
    L".pgm|NetPBM Bitmap (Gray)|Lightbox| /i-bmp /thumb",
    L".pbm|NetPBM Bitmap (Mono)|Lightbox| /i-bmp /thumb",
    L".ico|Icon|Lightbox| /i-nul",
    L".cur|Cursor|Lightbox| /i-nul",
    L".ani|Animated Cursor|Lightbox| /i-nul",
    L".icl|Icon Resource Library|Lightbox| /i-nul /thumb",
    L".jp2|JPEG-2000 Image|Lightbox| /i-j2k /thumb",
    L".j2k|JPEG-2000 Image|Lightbox| /i-j2k /thumb",
    L".j2c|JPEG-2000 Image|Lightbox| /i-j2k /thumb",
    L".jpt|JPEG-2000 Image|Lightbox| /i-j2k /thumb",
    L".gbr|GIMP Brush File|Easel| /i-bmp /thumb",
    L".gih|GIMP Image Hose|Easel| /i-bmp /thumb",
    L".abr|Adobe Brush File|Easel| /i-bmp /thumb",
    L".psd|Adobe Photoshop Document|Easel| /i-bmp /thumb",
    L".pat|Adobe Pattern File|Easel| /i-bmp /thumb",
    L".dng|Adobe Digital Negative|Develio| /i-raw",
    L".crw|Canon Photo RAW CRW|Develio| /i-raw",
    L".cr2|Canon Photo RAW CR2|Develio| /i-raw",
    L".raf|FUJI Photo RAW|Develio| /i-raw",
    L".nef|Nikon Electronic format|Develio| /i-raw",
    L".nrw|Nikon Electronic format|Develio| /i-raw",
    L".orf|Olympus Raw File|Develio| /i-raw",
    L".srf|Sony RAW file|Develio| /i-raw",
    L".sr2|Sony RAW file|Develio| /i-raw",
    L".arw|Sony RAW file|Develio| /i-raw",
    L".raw|Panasonic Photo RAW|Develio| /i-raw",
    L".rw2|Panasonic Photo RAW|Develio| /i-raw",
    L".pef|Pentax Photo RAW|Develio| /i-raw",
    L".ptx|Pentax Photo RAW|Develio| /i-raw",
    L".k25|Kodak Photo RAW|Develio| /i-raw",
    L".kdc|Kodak Photo RAW|Develio| /i-raw",
    L".dcr|Kodak Photo RAW|Develio| /i-raw",
    L".mrw|Minolta Photo RAW|Develio| /i-raw",
    L".erf|Epson Photo RAW|Develio| /i-raw",
    L".3fr|Hasselblad Photo RAW|Develio| /i-raw",
    L".mos|CREO Photo RAW|Develio| /i-raw",
    L"",
};

int assoc_selected[ASSOC_ROWS];

const wchar_t ASSOC_SHX_CLSID[] = L"{5B7D2E91-4C3A-4F08-9E61-2A7C0D4B8F13}";

static const wchar_t ASSOC_PROGID_MARK[] = L"KaldrisDrawKDS.file";
static const wchar_t ASSOC_OLD_VALUE[] = L"KaldrisDrawKDS.old.file";

enum { ASSOC_KEY_CHARS = 260 };

// Copies the text up to the next '|' (or the end) into out, cut to fit; returns where it stopped.
static const wchar_t *assoc_take_field(const wchar_t *p, wchar_t *out)
{
    size_t n = 0;
    while (*p && *p != L'|') {
        if (n < ASSOC_FIELD_CHARS - 1)
            out[n++] = *p;
        ++p;
    }
    out[n] = 0;
    return p;
}

int assoc_split_row(const wchar_t *text, assoc_row *row)
{
    row->ext[0] = row->desc[0] = row->program[0] = row->switches[0] = 0;
    row->index = -1;
    if (!text)
        return 0;
    wchar_t *fields[4] = {row->ext, row->desc, row->program, row->switches};
    const wchar_t *p = text;
    for (int i = 0; i < 4; ++i) {
        p = assoc_take_field(p, fields[i]);
        if (i < 3) {
            if (*p != L'|')
                return 0;
            ++p;
        }
    }
    if (*p == L'|') {
        // The index is a plain decimal number of a table row; anything else leaves it -1.
        int value = 0, digits = 0;
        for (++p; *p >= L'0' && *p <= L'9' && digits < 4; ++p, ++digits)
            value = value * 10 + (*p - L'0');
        if (digits > 0 && *p == 0 && value < ASSOC_ROWS)
            row->index = value;
    }
    return 1;
}

int assoc_icon_number(const wchar_t *switches)
{
    static const struct {
        const wchar_t *sw;
        int icon;
    } icons[] = {{L"/i-pvx", 104}, {L"/i-jpg", 106}, {L"/i-j2k", 114}, {L"/i-gif", 113},
                 {L"/i-raw", 116}, {L"/i-bmp", 105}, {L"/i-nul", 0}};
    int icon = 105;
    for (const auto &i : icons)
        if (wcsstr(switches, i.sw))
            icon = i.icon;
    return icon;
}

int assoc_has_thumb(const wchar_t *switches)
{
    return text_find_nocase(switches, L"thumb") ? 1 : 0;
}

int assoc_is_pvx(const wchar_t *ext)
{
    return text_find_nocase(ext, L".pvx") ? 1 : 0;
}

// A lower-case copy of ext (ASCII letters), into out (ASSOC_FIELD_CHARS). 0 when empty or too long.
static int assoc_lower_ext(const wchar_t *ext, wchar_t *out)
{
    size_t n = ext ? wcslen(ext) : 0;
    if (n == 0 || n >= ASSOC_FIELD_CHARS)
        return 0;
    for (size_t i = 0; i <= n; ++i)
        out[i] = text_fold_ascii(ext[i]);
    return 1;
}

// Formats into out (ASSOC_KEY_CHARS); 0 when it does not fit.
static int assoc_format(wchar_t *out, const wchar_t *format, const wchar_t *a, const wchar_t *b)
{
    int n = swprintf(out, ASSOC_KEY_CHARS, format, a, b);
    if (n < 0 || n >= ASSOC_KEY_CHARS) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int assoc_program_path(const wchar_t *file, wchar_t *out)
{
    DWORD n = SearchPathW(cfg_folder, file, nullptr, FILE_PATH_CHARS, out, nullptr);
    if (n > 0 && n < FILE_PATH_CHARS)
        return 1;
    return assoc_format(out, L"%ls\\%ls", cfg_folder, file);
}

int assoc_write_verb(const wchar_t *file, const wchar_t *progid, const wchar_t *verb, const wchar_t *text,
                     const wchar_t *switches)
{
    wchar_t path[FILE_PATH_CHARS], key[ASSOC_KEY_CHARS], command_key[ASSOC_KEY_CHARS];
    wchar_t command[ASSOC_KEY_CHARS + FILE_PATH_CHARS];
    assoc_program_path(file, path);
    if (!assoc_format(key, L"%ls\\shell\\%ls", progid, verb))
        return 1;
    reg_set_class_string(text, nullptr, key);
    int n = swprintf(command, ASSOC_KEY_CHARS + FILE_PATH_CHARS, L"\"%ls\" \"%%1\" %ls", path, switches);
    if (n > 0 && n < ASSOC_KEY_CHARS + FILE_PATH_CHARS && assoc_format(command_key, L"%ls\\%ls", key, L"command"))
        reg_set_class_string(command, nullptr, command_key);
    return 1;
}

// The verbs of a program, in the order they are written.
static void assoc_write_verbs(const wchar_t *program, const wchar_t *progid)
{
    if (text_find_nocase(program, L"easel")) {
        assoc_write_verb(L"Easel.exe", progid, L"open", L"Edit in KDS", L"");
        assoc_write_verb(L"Lightbox.exe", progid, L"view", L"View in KDS", L"");
        assoc_write_verb(L"Easel.exe", progid, L"print", L"Print in KDS", L"/print");
        assoc_write_verb(L"Transmute.exe", progid, L"convert", L"Convert in KDS", L"");
    } else if (text_find_nocase(program, L"develio")) {
        assoc_write_verb(L"Develio.exe", progid, L"open", L"Process in KDS", L"");
    } else {
        assoc_write_verb(L"Lightbox.exe", progid, L"open", L"View in KDS", L"");
        assoc_write_verb(L"Easel.exe", progid, L"edit", L"Edit in KDS", L"");
        assoc_write_verb(L"Easel.exe", progid, L"print", L"Print in KDS", L"/print");
        assoc_write_verb(L"Transmute.exe", progid, L"convert", L"Convert in KDS", L"");
    }
}

// Opens the class key of ext under the machine's classes.
static bool assoc_open_ext(const wchar_t *ext, HKEY *key)
{
    wchar_t path[ASSOC_KEY_CHARS];
    return reg_class_path(ext, path, ASSOC_KEY_CHARS) &&
           RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, key) == ERROR_SUCCESS;
}

// Whether a value names one of the suite's ProgIDs: a string that is exactly the ProgID of a row of the
// table (case ignored, as the class key it names is found). Another program's ProgID that merely holds
// the suite's mark is that program's.
static bool assoc_names_suite(const reg_value *v)
{
    if (v->type != REG_SZ && v->type != REG_EXPAND_SZ)
        return false;
    const wchar_t *text = reinterpret_cast<const wchar_t *>(v->data);
    for (int i = 0; assoc_table[i][0]; ++i) {
        assoc_row row;
        wchar_t progid[ASSOC_KEY_CHARS];
        if (assoc_split_row(assoc_table[i], &row) && assoc_format(progid, L"%ls%ls", ASSOC_PROGID_MARK, row.ext) &&
            text_equal_nocase(text, progid))
            return true;
    }
    return false;
}

// Whether the default value of the open class key of an extension names the suite.
static bool assoc_points_at_suite(HKEY key)
{
    reg_value v;
    if (!reg_read_whole(key, nullptr, &v))
        return false;
    const bool yes = assoc_names_suite(&v);
    reg_value_free(&v);
    return yes;
}

int assoc_register_ext(const wchar_t *program, const wchar_t *ext, const wchar_t *desc, int icon, int thumb)
{
    wchar_t low[ASSOC_FIELD_CHARS], progid[ASSOC_KEY_CHARS], key[ASSOC_KEY_CHARS], value[ASSOC_KEY_CHARS];
    if (!assoc_lower_ext(ext, low) || !assoc_format(progid, L"%ls%ls", ASSOC_PROGID_MARK, low))
        return 1;

    // The extension's handler before the suite's is kept, whole and with its type, so that removal can
    // put it back. While the suite's handler is in place the kept one stays; otherwise whatever is there
    // now (another program may have chosen since the suite registered) is the one to keep, and with
    // nothing there a handler kept earlier is stale.
    HKEY k;
    if (assoc_open_ext(low, &k)) {
        reg_value old;
        if (!reg_read_whole(k, nullptr, &old))
            RegDeleteValueW(k, ASSOC_OLD_VALUE);
        else if (!assoc_names_suite(&old))
            RegSetValueExW(k, ASSOC_OLD_VALUE, 0, old.type, old.data, old.bytes);
        reg_value_free(&old);
        RegCloseKey(k);
    }

    reg_set_class_string(progid, nullptr, low);
    reg_set_class_string(desc, nullptr, progid);
    if (thumb) {
        static const wchar_t *const handlers[] = {L"{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}",
                                                  L"{E357FCCD-A995-4576-B01F-234630154E96}",
                                                  L"{00021500-0000-0000-C000-000000000046}"};
        int count = wcsstr(low, L"pvx") ? 3 : 2; // the info tip is for the suite's own files
        for (int i = 0; i < count; ++i)
            if (assoc_format(key, L"%ls\\shellex\\%ls", progid, handlers[i]))
                reg_set_class_string(ASSOC_SHX_CLSID, nullptr, key);
    }
    if (assoc_format(key, L"%ls\\%ls", progid, L"shell"))
        reg_set_class_string(L"open", nullptr, key);
    assoc_write_verbs(program, progid);

    if (icon == 0) {
        wcscpy(value, L"%1");
    } else {
        wchar_t self[FILE_PATH_CHARS];
        DWORD n = GetModuleFileNameW(nullptr, self, FILE_PATH_CHARS);
        if (n == 0 || n >= FILE_PATH_CHARS || swprintf(value, ASSOC_KEY_CHARS, L"%ls ,-%i", self, icon) < 0)
            value[0] = 0;
    }
    if (value[0] && assoc_format(key, L"%ls\\%ls", progid, L"DefaultIcon"))
        reg_set_class_string(value, nullptr, key);
    return 1;
}

int assoc_unregister_ext(const wchar_t *ext)
{
    wchar_t low[ASSOC_FIELD_CHARS], progid[ASSOC_KEY_CHARS], path[ASSOC_KEY_CHARS];
    if (!assoc_lower_ext(ext, low) || !assoc_format(progid, L"%ls%ls", ASSOC_PROGID_MARK, low))
        return 1;
    if (reg_class_path(progid, path, ASSOC_KEY_CHARS))
        reg_delete_tree(HKEY_LOCAL_MACHINE, path);
    // The kept handler goes back only while the extension still points at the suite: a handler another
    // program set since is that program's choice, and the kept one is stale.
    HKEY k;
    if (!assoc_open_ext(low, &k))
        return 1;
    if (!assoc_points_at_suite(k)) {
        RegDeleteValueW(k, ASSOC_OLD_VALUE);
        RegCloseKey(k);
        return 1;
    }
    reg_value old;
    if (reg_read_whole(k, ASSOC_OLD_VALUE, &old) &&
        RegSetValueExW(k, nullptr, 0, old.type, old.data, old.bytes) == ERROR_SUCCESS)
        RegDeleteValueW(k, ASSOC_OLD_VALUE);
    reg_value_free(&old);
    // Without a kept handler (or when it could not be put back) the suite's own goes.
    if (assoc_points_at_suite(k))
        RegDeleteValueW(k, nullptr);
    RegCloseKey(k);
    return 1;
}

int assoc_is_registered(const wchar_t *ext)
{
    wchar_t low[ASSOC_FIELD_CHARS];
    HKEY k;
    if (!assoc_lower_ext(ext, low) || !assoc_open_ext(low, &k))
        return 0;
    int yes = assoc_points_at_suite(k) ? 1 : 0;
    RegCloseKey(k);
    return yes;
}

int assoc_unregister_all()
{
    for (int i = 0; assoc_table[i][0]; ++i) {
        assoc_row row;
        if (assoc_split_row(assoc_table[i], &row))
            assoc_unregister_ext(row.ext);
    }
    return 1;
}

void assoc_apply_selection()
{
    for (int i = 0; i < ASSOC_ROWS && assoc_table[i][0]; ++i) {
        assoc_row row;
        if (!assoc_split_row(assoc_table[i], &row))
            continue;
        if (assoc_is_pvx(row.ext))
            assoc_selected[i] = 1;
        if (assoc_selected[i])
            assoc_register_ext(row.program, row.ext, row.desc, assoc_icon_number(row.switches),
                               assoc_has_thumb(row.switches));
        else
            assoc_unregister_ext(row.ext);
    }
}

int assoc_init_selection(LPARAM param)
{
    int any = 0;
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        assoc_split_row(assoc_table[i], &row);
        assoc_selected[i] = assoc_is_registered(row.ext);
        any |= assoc_selected[i];
        if (assoc_is_pvx(row.ext))
            assoc_selected[i] = 1;
    }
    if (!any || param == CFG_ASSOC_PARAM_DEFAULT || param == CFG_ASSOC_PARAM_SILENT)
        for (int i = 0; i < ASSOC_ROWS; ++i)
            assoc_selected[i] = 1;
    return any;
}

void assoc_select_all(int on)
{
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        assoc_split_row(assoc_table[i], &row);
        assoc_selected[i] = on || assoc_is_pvx(row.ext);
    }
}

int assoc_toggle_item(const wchar_t *item_text)
{
    assoc_row row;
    if (!assoc_split_row(item_text, &row) || row.index < 0)
        return 0;
    assoc_row table_row;
    assoc_split_row(assoc_table[row.index], &table_row);
    if (assoc_is_pvx(table_row.ext)) {
        // The suite's own format stays associated.
        MessageBeep(MB_ICONWARNING);
        assoc_selected[row.index] = 1;
        return 0;
    }
    assoc_selected[row.index] = !assoc_selected[row.index];
    return 1;
}
