// Test decoder of the pvx codec streams (run-length, delta run-length, rank codes, flag bits).
#include "pvx_oracle.h"

namespace {

struct reader {
    const uint8_t *d;
    size_t size;
    size_t pos;
    bool ok;
    bool has(size_t n) const { return ok && pos + n <= size; }
    uint8_t byte()
    {
        if (!has(1)) {
            ok = false;
            return 0;
        }
        return d[pos++];
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= (uint32_t)byte() << (8 * k);
        return v;
    }
};

std::vector<uint8_t> undo_tokens(const uint8_t *data, size_t size, bool smooth, bool *ok)
{
    reader r = {data, size, 0, true};
    std::vector<uint8_t> out;
    for (;;) {
        uint8_t c = r.byte();
        if (!r.ok)
            break;
        if (c == 0)
            return out;
        if (c < 0x80) {
            uint32_t len = c == 1 ? r.u32() : (uint32_t)c + 1;
            if (!r.has(len)) {
                r.ok = false;
                break;
            }
            out.insert(out.end(), data + r.pos, data + r.pos + len);
            r.pos += len;
            continue;
        }
        if (c == 0x81)
            break;
        uint32_t len = c == 0x80 ? r.u32() : (uint32_t)(c & 0x7F) + 1;
        uint8_t x = r.byte();
        if (!smooth) {
            out.insert(out.end(), len, x);
            continue;
        }
        if (len % 2)
            break;
        out.push_back(x);
        for (uint32_t k = 0; k < len / 2; ++k) {
            uint8_t b = r.byte();
            x = (uint8_t)(x + (b & 15) - 7);
            out.push_back(x);
            x = (uint8_t)(x + (b >> 4) - 7);
            if (k + 1 < len / 2)
                out.push_back(x);
        }
        if (!r.ok)
            break;
    }
    *ok = false;
    return out;
}

struct bit_reader {
    const uint8_t *d;
    uint64_t pos, end;
    bool fits(uint64_t n) const { return pos + n <= end; }
    uint32_t get(uint32_t n)
    {
        uint32_t v = 0;
        for (uint32_t k = 0; k < n; ++k, ++pos)
            v |= (uint32_t)((d[pos >> 3] >> (pos & 7)) & 1) << k;
        return v;
    }
};

} // namespace

std::vector<uint8_t> oracle_undo(uint8_t id, const uint8_t *data, size_t size, bool *ok)
{
    *ok = true;
    std::vector<uint8_t> out;
    switch (id) {
    case 0x01:
    case 0x02:
        return undo_tokens(data, size, id == 0x02, ok);
    case 0x13:
    case 0x23:
    case 0x03: {
        if (size < 256) {
            *ok = false;
            return out;
        }
        bit_reader b = {data, 2048, (uint64_t)size * 8};
        if (id == 0x03) {
            while (b.fits(2)) {
                uint32_t c = b.get(2);
                if (!b.fits(2 * c + 2))
                    break;
                out.push_back(data[b.get(2 * c + 2)]);
            }
        } else {
            uint32_t group = id == 0x13 ? 4 : 2;
            while (b.fits(3)) {
                uint32_t k = b.get(3) + 1;
                if (!b.fits(group * k))
                    break;
                for (uint32_t t = 0; t < group; ++t)
                    out.push_back(data[b.get(k)]);
            }
        }
        return out;
    }
    case 0x04: {
        if (size < 1) {
            *ok = false;
            return out;
        }
        bit_reader b = {data, 8, (uint64_t)size * 8};
        while (b.fits(1)) {
            if (b.get(1))
                out.push_back(data[0]);
            else if (b.fits(8))
                out.push_back((uint8_t)b.get(8));
            else
                break;
        }
        return out;
    }
    default:
        *ok = false;
        return out;
    }
}
