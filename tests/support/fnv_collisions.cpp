// Colliding keys for FNV-1a: per block, two character pairs whose products agree in their upper 16
// bits, completed by second characters that cancel the lower ones.
#include "fnv_collisions.h"

#include <algorithm>
#include <utility>

static const uint32_t fnv_basis = 2166136261u, fnv_prime = 16777619u;
// Characters below the surrogates and above Latin-1: no blank, no '=', no letter that folds.
static const wchar_t char_first = 0x0100, char_last = 0xD7FF;

uint32_t fnv1a_standard(const std::wstring &s)
{
    uint32_t h = fnv_basis;
    for (wchar_t c : s)
        h = (h ^ (uint32_t)c) * fnv_prime;
    return h;
}

std::vector<std::wstring> fnv1a_multicollision(const std::wstring &prefix, int blocks)
{
    std::vector<std::wstring> keys(1, prefix);
    uint32_t h = fnv1a_standard(prefix);
    for (int b = 0; b < blocks; ++b) {
        // After a first character a the state is (h ^ a) * P; two of them with equal upper halves
        // differ only in the lower 16 bits, which the second characters can cancel.
        std::vector<std::pair<uint32_t, wchar_t>> after;
        for (uint32_t a = char_first; a <= char_last; ++a)
            after.push_back({((h ^ a) * fnv_prime), (wchar_t)a});
        std::sort(after.begin(), after.end(),
                  [](const std::pair<uint32_t, wchar_t> &x, const std::pair<uint32_t, wchar_t> &y) {
                      return (x.first >> 16) != (y.first >> 16) ? (x.first >> 16) < (y.first >> 16)
                                                                : x.second < y.second;
                  });
        wchar_t pair[2][2] = {};
        bool found = false;
        for (size_t i = 1; i < after.size() && !found; ++i) {
            if ((after[i].first >> 16) != (after[i - 1].first >> 16))
                continue;
            uint32_t d = (after[i].first ^ after[i - 1].first) & 0xFFFF;
            for (uint32_t c = char_first; c <= char_last && !found; ++c) {
                uint32_t c2 = c ^ d;
                if (c2 < char_first || c2 > char_last)
                    continue;
                pair[0][0] = after[i - 1].second;
                pair[0][1] = (wchar_t)c;
                pair[1][0] = after[i].second;
                pair[1][1] = (wchar_t)c2;
                h = (after[i - 1].first ^ c) * fnv_prime;
                found = true;
            }
        }
        if (!found)
            return {};
        std::vector<std::wstring> next;
        for (const std::wstring &k : keys)
            for (int p = 0; p < 2; ++p)
                next.push_back(k + pair[p][0] + pair[p][1]);
        keys.swap(next);
    }
    return keys;
}
