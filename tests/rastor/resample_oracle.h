// Straightforward oracles of the resampling filters, written per byte from their definitions.
#pragma once
#include <stdint.h>
#include <vector>

#include "guarded_image.h"

enum oracle_method { om_bilinear, om_cubic, om_mean2, om_area, om_copy };

// The result of resampling the whole of src onto an n_dx x n_dy image placed at (0, 0).
// end_conv: the means' spans end at e(k) = ((k + 1) * step >> s) - 1 (else at the sampled
// position); area_float: the area mean divides exactly at level 2 (else the reciprocal form).
std::vector<uint32_t> oracle_resample(const guarded_image &src, int32_t n_dx, int32_t n_dy, oracle_method method,
                                      bool end_conv, bool area_float);
