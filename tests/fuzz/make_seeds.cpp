// Writes the decoder's made seeds (fuzz_all_seeds) into a folder, one file each, for the develop
// target's corpus: fuzz_make_seeds FOLDER. A file that is already there as it would be written is left
// alone, so a rebuild does not make libFuzzer read them all as new.
#include <stdio.h>
#include <string>
#include <vector>

#include "fuzz_seeds.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const fuzz_seed &s : fuzz_all_seeds()) {
        const std::string path = std::string(argv[1]) + "/" + s.name;
        if (fuzz_read_file(path) == s.bytes)
            continue;
        FILE *f = fopen(path.c_str(), "wb");
        bool ok = f && (s.bytes.empty() || fwrite(s.bytes.data(), 1, s.bytes.size(), f) == s.bytes.size());
        if (f && fclose(f) != 0)
            ok = false;
        if (!ok) {
            fprintf(stderr, "fuzz_make_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
