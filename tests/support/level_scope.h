// The engine's processor level pinned for a scope, so a test can run the plain path or the SIMD path.
#pragma once
#include <stdint.h>

#include "rst_core.h"

// Sets rst_cpu_level for the life of the object and restores it after. The engine is started
// first: its start-up sets the level to what the processor offers and would otherwise overwrite
// the pinned level the first time a test program starts it inside the scope.
struct level_scope {
    int32_t saved;
    explicit level_scope(int32_t level)
    {
        rst_init();
        saved = rst_cpu_level;
        rst_cpu_level = level;
    }
    ~level_scope() { rst_cpu_level = saved; }
    level_scope(const level_scope &) = delete;
    level_scope &operator=(const level_scope &) = delete;
};
