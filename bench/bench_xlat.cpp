// Translator: whole-text translation of 30, 230 and 4,096-character texts with tables of 100, 5,000 and
// 65,535 entries against a plain copy of the same text (target: a 230-character status text in under
// 0.1 ms with a full table), loading a 65,535-line language file against reading it alone, and loading
// 16,384 keys made to share one hash under the hash's fixed start against as many ordinary keys of
// the same length.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fnv_collisions.h"
#include "timing.h"
#include "xlat_table.h"

static const int inner = 50; // calls per timed run, so short texts rise above the clock's grain

static std::vector<std::wstring> make_vocabulary()
{
    // Pronounceable made-up words of 3 to 9 letters: many distinct keys, nothing language-specific.
    static const wchar_t *syl[] = {L"ka", L"lo",  L"mi",  L"ren", L"sto", L"va",  L"dex", L"por",
                                   L"ni", L"tra", L"bel", L"que", L"zu",  L"fen", L"gra", L"ho"};
    std::vector<std::wstring> v;
    unsigned seed = 7;
    for (int i = 0; i < 3000; ++i) {
        std::wstring w;
        for (int n = 1 + (int)(seed % 3); n >= 0; --n) {
            seed = seed * 1103515245u + 12345u;
            w += syl[(seed >> 16) % 16];
        }
        v.push_back(w);
    }
    return v;
}

// Keys of one to four words, some capitalised (matched exactly) and some lower case (matched in any case).
static std::wstring make_table_text(const std::vector<std::wstring> &vocab, int entries)
{
    std::wstring t = L"#TYPE=human\r\n#DESC=benchmark\r\n#XLAT_BEGIN\r\n";
    unsigned seed = 99;
    for (int i = 0; i < entries; ++i) {
        std::wstring key;
        seed = seed * 1103515245u + 12345u;
        int words = 1 + (int)((seed >> 16) % 4);
        for (int w = 0; w < words; ++w) {
            seed = seed * 1103515245u + 12345u;
            key += (w ? L" " : L"") + vocab[(seed >> 12) % vocab.size()];
        }
        if (i % 2)
            key[0] = (wchar_t)towupper(key[0]);
        t += key + L"=tr" + std::to_wstring(i) + L" " + key + L"\r\n";
    }
    return t + L"#XLAT_END\r\n";
}

static std::wstring make_text(const std::vector<std::wstring> &vocab, size_t chars)
{
    static const wchar_t *glue[] = {L" ", L" ", L" ", L", ", L"... ", L"\n", L": "};
    std::wstring s;
    unsigned seed = 4242;
    while (s.size() < chars) {
        seed = seed * 1103515245u + 12345u;
        std::wstring w = vocab[(seed >> 12) % vocab.size()];
        if ((seed >> 8) % 3 == 0)
            w[0] = (wchar_t)towupper(w[0]);
        s += w + glue[(seed >> 4) % 7];
    }
    s.resize(chars);
    return s;
}

static bool write_utf16(const std::wstring &path, const std::wstring &text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, text.data(), (DWORD)(text.size() * sizeof(wchar_t)), &done, nullptr);
    CloseHandle(h);
    return ok && done == text.size() * sizeof(wchar_t);
}

struct text_arg {
    const wchar_t *src;
    wchar_t *out;
    size_t cap;
};

static void run_translate(void *p)
{
    text_arg *a = (text_arg *)p;
    for (int i = 0; i < inner; ++i)
        xlat_translate_text(a->out, a->cap, a->src);
}

static void run_copy(void *p)
{
    text_arg *a = (text_arg *)p;
    size_t n = wcslen(a->src);
    if (n > a->cap - 1)
        n = a->cap - 1;
    for (int i = 0; i < inner; ++i) {
        memcpy(a->out, a->src, n * sizeof(wchar_t));
        a->out[n] = 0;
    }
}

struct load_arg {
    const wchar_t *path;
};

static void run_load(void *p)
{
    xlat_load_file(((load_arg *)p)->path);
}

static void run_read(void *p)
{
    GlobalFree(xlat_read_text_file(((load_arg *)p)->path));
}

int main()
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + L"kds_bench_xlat_" + std::to_wstring(GetCurrentProcessId()) + L".lang";
    const std::vector<std::wstring> vocab = make_vocabulary();
    std::vector<wchar_t> out(1 << 16);
    double status_full = 0;

    for (int entries : {100, 5000, 65535}) {
        if (!write_utf16(path, make_table_text(vocab, entries)) || !xlat_load_file(path.c_str())) {
            printf("could not build a table of %d entries\n", entries);
            return 1;
        }
        for (size_t chars : {(size_t)30, (size_t)230, (size_t)4096}) {
            std::wstring text = make_text(vocab, chars);
            text_arg a = {text.c_str(), out.data(), out.size()};
            double t = bench_best_ms(run_translate, &a, 20) / inner;
            double c = bench_best_ms(run_copy, &a, 20) / inner;
            char name[96];
            snprintf(name, sizeof name, "translate %zu chars, %d entries", chars, entries);
            bench_report(name, t, "plain copy", c, "ms");
            if (chars == 230 && entries == 65535)
                status_full = t;
        }
    }
    printf("target: 230-character text with a full table under 0.1 ms: %.4f ms, %s\n", status_full,
           status_full < 0.1 ? "met" : "MISSED");

    load_arg l = {path.c_str()};
    double load = bench_best_ms(run_load, &l, 5);
    double read = bench_best_ms(run_read, &l, 5);
    bench_report("load 65,535-line file", load, "read the file alone", read, "ms");

    // Keys that all share one hash under FNV's fixed start, against random keys of the same length.
    std::vector<std::wstring> crafted = fnv1a_multicollision(L"k", 14);
    std::wstring craft = L"#XLAT_BEGIN\r\n", plain = craft;
    unsigned seed = 5;
    for (const std::wstring &k : crafted) {
        craft += k + L"=x\r\n";
        std::wstring r = L"k";
        for (size_t c = 1; c < k.size(); ++c) {
            seed = seed * 1103515245u + 12345u;
            r += (wchar_t)(0x4E00 + (seed >> 16) % 0x5200);
        }
        plain += r + L"=x\r\n";
    }
    std::wstring craft_path = path + L".crafted", plain_path = path + L".plain";
    if (crafted.empty() || !write_utf16(craft_path, craft) || !write_utf16(plain_path, plain)) {
        printf("could not write the colliding-key files\n");
        return 1;
    }
    load_arg lc = {craft_path.c_str()}, lp = {plain_path.c_str()};
    double crafted_ms = bench_best_ms(run_load, &lc, 5);
    double plain_ms = bench_best_ms(run_load, &lp, 5);
    bench_report("load 16,384 keys of one FNV hash", crafted_ms, "16,384 random keys", plain_ms, "ms");
    DeleteFileW(craft_path.c_str());
    DeleteFileW(plain_path.c_str());
    xlat_unload();
    DeleteFileW(path.c_str());
    return 0;
}
