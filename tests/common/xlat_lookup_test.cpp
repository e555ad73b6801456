// Phrase lookup, case carry-over, protected names and whole-text translation, against the documented
// examples and against plain implementations of the documented rules.
#include <gtest/gtest.h>
#include <windows.h>
#include <wctype.h>

#include <random>

#include "xlat_table.h"
#include "xlat_test_util.h"

namespace {

struct XlatLookup : ::testing::Test {
    void TearDown() override { xlat_unload(); }
};

std::wstring phrase(const std::wstring &p, int nocase, int *hit = nullptr)
{
    wchar_t out[XLAT_PHRASE_CHARS] = L"(miss)";
    int r = xlat_translate_phrase(out, p.c_str(), nocase);
    if (hit)
        *hit = r;
    return r ? std::wstring(out) : L"(miss)";
}

} // namespace

TEST_F(XlatLookup, DocumentedExamples)
{
    ASSERT_TRUE(xlat_test_load_lines({L"open=ouvrir", L"Save=Enregistrer", L"open file=Ouvrir le fichier",
                                      L"kaldris draw kds=Quelque chose", L"pvx=autre", L"abc= "}));
    struct phrase_case {
        const wchar_t *phrase;
        int nocase;
        const wchar_t *expect;
    };
    const phrase_case cases[] = {
        {L"Open", 0, L"(miss)"},
        {L"Open", 1, L"Ouvrir"},
        {L"OPEN", 1, L"OUVRIR"},
        {L"open", 0, L"ouvrir"},
        {L"oPEN", 1, L"ouvrir"}, // no pattern: first letter not upper case
        {L"save", 1, L"(miss)"}, // a key written with a capital matches exactly only
        {L"SAVE", 1, L"(miss)"},
        {L"Save", 0, L"Enregistrer"},
        {L"OPEN FILE", 1, L"Ouvrir le fichier"}, // a translation with a capital is never re-cased
        {L"kaldris draw kds", 0, L"Kaldris Draw KDS"},
        {L"KALDRIS DRAW KDS", 1, L"Kaldris Draw KDS"},
        {L"kaldris draw kds lightbox", 0, L"Kaldris Draw KDS Lightbox"},
        {L"Pvx", 0, L"PVX"},
        {L"orvane labs", 1, L"Orvane Labs"},
        {L"abc", 0, L""},
        {L"", 0, L"(miss)"},
        {L"", 1, L"(miss)"},
    };
    for (const phrase_case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.phrase, c.phrase + wcslen(c.phrase)) << " nocase "
                                        << c.nocase);
        EXPECT_EQ(std::wstring(c.expect), phrase(c.phrase, c.nocase));
    }

    ASSERT_TRUE(xlat_test_load_lines({L"open file=ouvrir le fichier", L"open=ouvrir", L"abc= "}));
    EXPECT_EQ(L"Ouvrir Le fichier...", xlat_test_translate(L"Open File..."));
    EXPECT_EQ(L"OUVRIR LE fichier", phrase(L"OPEN FILE", 1));
    EXPECT_EQ(L"Kaldris Draw KDS: ouvrir!", xlat_test_translate(L"KALDRIS draw kds: open!"));
    EXPECT_EQ(L" def", xlat_test_translate(L"abc def"));
}

TEST_F(XlatLookup, CaseCarryOverPairsWords)
{
    struct carry_case {
        const wchar_t *key, *value, *phrase, *expect;
    };
    const carry_case cases[] = {
        {L"a b c", L"x y z", L"A B C", L"x y z"},           // one-letter words have no pattern
        {L"ab cd", L"wx yz", L"AB Cd", L"WX Yz"},           // each word its own pattern
        {L"ab cd", L"w-x y", L"Ab Cd", L"W-X y"},           // a non-letter ends a translation word
        {L"ab", L"one two three", L"AB", L"ONE two three"}, // extra translation words keep their case
        {L"ab cd ef", L"uno", L"Ab Cd Ef", L"Uno"},         // extra phrase words are ignored
        {L"ab", L"...dots", L"Ab", L"...dots"},             // the leading dots take the first pattern
    };
    for (const carry_case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.phrase, c.phrase + wcslen(c.phrase)));
        ASSERT_TRUE(xlat_test_load_lines({std::wstring(c.key) + L"=" + c.value}));
        EXPECT_EQ(std::wstring(c.expect), phrase(c.phrase, 1));
        EXPECT_EQ(std::wstring(c.value), phrase(c.key, 0)); // an exact hit is never re-cased
    }
}

namespace {

// The lookup exactly as documented: a walk over the keys in file order.
int walk_lookup(const std::vector<std::pair<std::wstring, std::wstring>> &t, const std::wstring &p, int nocase,
                std::wstring *out)
{
    if (p.empty())
        return 0;
    wchar_t c = (wchar_t)towlower(p[0]);
    auto fold = [](wchar_t ch) { return (ch >= L'A' && ch <= L'Z') ? (wchar_t)(ch + 32) : ch; };
    for (const auto &e : t) {
        bool eq;
        if (!nocase) {
            eq = e.first == p;
        } else {
            eq = !e.first.empty() && e.first[0] == c && e.first.size() == p.size();
            for (size_t i = 0; eq && i < p.size(); ++i)
                eq = fold(e.first[i]) == fold(p[i]);
        }
        if (eq) {
            *out = e.second;
            return 1;
        }
    }
    return 0;
}

std::wstring random_word(std::mt19937 &rng, const std::wstring &alphabet, int max_len)
{
    std::wstring w;
    int n = 1 + (int)(rng() % (unsigned)max_len);
    for (int i = 0; i < n; ++i)
        w += alphabet[rng() % alphabet.size()];
    return w;
}

} // namespace

TEST_F(XlatLookup, IndexedLookupMatchesTheWalk)
{
    // A tiny alphabet with case pairs and non-ASCII letters makes repeated keys, keys differing only in
    // case and keys differing only in their first character's case common.
    const std::wstring alphabet = L"aAbB \u00E9\u00C9";
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<std::wstring> lines;
        for (int i = 0; i < 300; ++i) {
            std::wstring k = L"k" + random_word(rng, alphabet, 4);
            if (rng() % 2)
                k[0] = L'K';
            lines.push_back(k + L"=v" + std::to_wstring(i));
        }
        ASSERT_TRUE(xlat_test_load_lines(lines));
        const auto table = xlat_test_entries(); // trimmed as loaded
        for (int i = 0; i < 3000; ++i) {
            std::wstring p = (rng() % 2 ? L"k" : L"K") + random_word(rng, alphabet, 4);
            while (!p.empty() && p.back() == L' ')
                p.pop_back();
            for (int nocase : {0, 1}) {
                std::wstring expect, got_s;
                int want = walk_lookup(table, p, nocase, &expect);
                wchar_t got[XLAT_PHRASE_CHARS] = L"untouched";
                ASSERT_EQ(want, xlat_lookup(got, p.c_str(), nocase)) << "nocase " << nocase;
                ASSERT_EQ(want ? expect : std::wstring(L"untouched"), std::wstring(got));
            }
        }
    }
}

namespace {

bool is_sep(wchar_t c)
{
    return wcschr(L" .,\r\n\t:;/\\|*?!=", c) != nullptr && c != 0;
}

// Text translation exactly as documented, one full lookup pair per cut.
std::wstring walk_translate(const std::wstring &src)
{
    std::wstring out;
    size_t i = 0;
    while (i < src.size()) {
        while (i < src.size() && !iswalpha(src[i]))
            out += src[i++];
        if (i == src.size())
            break;
        std::wstring cand = src.substr(i, 1023);
        for (;;) {
            wchar_t tr[XLAT_PHRASE_CHARS];
            if (xlat_translate_phrase(tr, cand.c_str(), 0) || xlat_translate_phrase(tr, cand.c_str(), 1)) {
                out += tr;
                i += cand.size();
                break;
            }
            size_t cut = cand.size();
            while (cut > 0 && !is_sep(cand[cut - 1]))
                --cut;
            if (cut == 0) {
                out += cand;
                i += cand.size();
                break;
            }
            cand.resize(cut - 1);
        }
    }
    return out;
}

} // namespace

TEST_F(XlatLookup, TextTranslationMatchesTheWalk)
{
    const std::wstring words[] = {L"open",    L"Open", L"file", L"File", L"save", L"as",
                                  L"kaldris", L"draw", L"kds",  L"pvx",  L"x",    L"long"};
    const std::wstring glue[] = {L" ", L".", L"...", L", ", L"\r\n", L"\t",    L": ",
                                 L"=", L"-", L"(",   L"1",  L"",     L"\u00A0"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<std::wstring> lines;
        for (int i = 0; i < 60; ++i) {
            std::wstring k;
            for (int n = 1 + (int)(rng() % 3); n > 0; --n)
                k += words[rng() % 12] + (n > 1 ? glue[rng() % 3] : L"");
            std::wstring v = (rng() % 3 == 0) ? L"" : (rng() % 2 ? L"uno dos" : L"Tres");
            lines.push_back(k + L"=" + (v.empty() ? std::wstring(L" ") : v + std::to_wstring(i)));
        }
        // One long key, so candidates are tried at lengths far beyond the common ones.
        if (seed % 3 == 0)
            lines.push_back(std::wstring(L"long ") + std::wstring(900, L'x') + L"=big");
        ASSERT_TRUE(xlat_test_load_lines(lines));
        for (int t = 0; t < 200; ++t) {
            std::wstring text;
            for (int n = (int)(rng() % 40); n > 0; --n) {
                text += glue[rng() % 13];
                text += (rng() % 50 == 0) ? std::wstring(L"long ") + std::wstring(900, L'x') : words[rng() % 12];
            }
            ASSERT_EQ(walk_translate(text), xlat_test_translate(text));
        }
    }
}

TEST_F(XlatLookup, OutputCapacityIsNeverPassed)
{
    // One letter becomes 1,021 characters (the longest a table line allows): a few words overflow any of
    // the interface's buffers.
    const std::wstring big(1021, L'W');
    ASSERT_TRUE(xlat_test_load_lines({L"a=" + big, L"smile=\U0001F600\U0001F600\U0001F600"}));
    std::wstring src;
    for (int i = 0; i < 200; ++i)
        src += L"a ";
    const std::wstring full = xlat_test_translate(src, 300000);
    ASSERT_EQ(200u * 1022, full.size());

    const wchar_t guard = 0xBEEF;
    for (size_t cap : {(size_t)1, (size_t)2, (size_t)1023, (size_t)1026, (size_t)4098}) {
        SCOPED_TRACE(cap);
        for (bool active : {true, false}) {
            if (!active)
                xlat_unload();
            std::vector<wchar_t> buf(cap + 64, guard);
            EXPECT_EQ(active ? 0 : -1, xlat_translate_text(buf.data(), cap, src.c_str()));
            for (size_t i = cap; i < buf.size(); ++i)
                ASSERT_EQ(guard, buf[i]) << "written past the capacity at " << i;
            std::wstring got(buf.data());
            EXPECT_EQ((active ? full : src).substr(0, cap - 1), got);
            if (!active) {
                ASSERT_TRUE(xlat_test_load_lines({L"a=" + big, L"smile=\U0001F600\U0001F600\U0001F600"}));
            }
        }
    }
    // A cut never splits a surrogate pair: of "smile" -> three emoji, a buffer of 4 holds one emoji.
    wchar_t small[4 + 8];
    wmemset(small, guard, 12);
    xlat_translate_text(small, 4, L"smile");
    EXPECT_STREQ(L"\U0001F600", small);
    EXPECT_EQ(guard, small[4]);
    // No room at all writes nothing.
    wchar_t none = guard;
    xlat_translate_text(&none, 0, L"a");
    EXPECT_EQ(guard, none);
}

TEST_F(XlatLookup, SampleLanguageTranslatesDevelioTexts)
{
    ASSERT_EQ(1, xlat_load_file(xlat_test_sample_path().c_str()));
    struct text_case {
        const wchar_t *english, *german;
    };
    const text_case cases[] = {
        {L"Open", L"\u00D6ffnen"},
        {L"Save As", L"Speichern unter"},
        {L"Send to Easel ...", L"An Easel senden ..."},
        {L"Mark-up Window ...", L"Markup-Fenster ..."},
        {L"LOADER\nLoading file...", L"LOADER\nDatei wird geladen..."},
        {L"SAVE\nImage saved successfully...", L"SAVE\nBild erfolgreich gespeichert..."},
        {L"Sharpen\nRendering HQ sharpen...", L"Sch\u00E4rfen\nHochwertige Sch\u00E4rfung wird berechnet..."},
        {L"No Image To Display", L"Kein Bild zum Anzeigen"},
        {L"Could not locate \"Easel.exe\"", L"Nicht gefunden: \"Easel.exe\""},
        {L"Kaldris Draw KDS Lightbox", L"Kaldris Draw KDS Lightbox"},
        {L"UI Animation & Effects", L"Oberfl\u00E4chenanimation & Effekte"},
        {L"200%", L"200%"},
    };
    for (const text_case &c : cases)
        EXPECT_EQ(std::wstring(c.german), xlat_test_translate(c.english));
}
