// A decoder of the pvx codec streams for the tests, written from the stream formats alone.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include <vector>

// Undoes one codec's stream. Rank and flag-bit streams may yield a few values past the true end.
// Sets *ok to false for a malformed stream.
std::vector<uint8_t> oracle_undo(uint8_t codec_id, const uint8_t *data, size_t size, bool *ok);
