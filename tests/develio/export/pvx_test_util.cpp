// Test images and case files for the pvx writer tests.
#include "pvx_test_util.h"
#include "test_util.h"

#include <string.h>

pvx_test_image pvx_test_make_image(uint32_t width, uint32_t height, uint32_t pad)
{
    pvx_test_image img;
    img.width = width;
    img.height = height;
    img.stride = width + pad;
    img.words.assign((size_t)img.stride * height, 0xDEADBEEFu);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            img.at(x, y) = 0;
    return img;
}

pvx_layer_desc pvx_test_layer(pvx_test_image &img)
{
    pvx_layer_desc layer;
    memset(&layer, 0, sizeof layer);
    layer.image.kind = RST_KIND_MEM;
    layer.image.bits_per_pixel = 32;
    layer.image.width = img.width;
    layer.image.height = img.height;
    layer.image.stride = img.stride;
    layer.image.pixels = img.words.data();
    return layer;
}

std::wstring pvx_test_case_dir()
{
    static std::wstring dir;
    if (dir.empty()) {
        dir = test_bin_dir() + L"\\pvx_out";
        test_remove_tree(dir);
        CreateDirectoryW(dir.c_str(), nullptr);
    }
    return dir;
}

std::wstring pvx_test_widen(const char *s)
{
    return std::wstring(s, s + strlen(s));
}

int pvx_test_write_case(const char *name, const pvx_layer_desc &layer, pvx_save_options *options,
                        const std::string &expect)
{
    std::wstring base = pvx_test_case_dir() + L"\\" + pvx_test_widen(name);
    int result = pvx_write_file(&layer, (base + L".pvx").c_str(), options);
    pvx_test_write_expectation(name, layer, expect);
    return result;
}

void pvx_test_write_expectation(const char *name, const pvx_layer_desc &layer, const std::string &expect)
{
    std::wstring base = pvx_test_case_dir() + L"\\" + pvx_test_widen(name);
    std::vector<uint8_t> tight;
    for (uint32_t y = 0; y < layer.image.height; ++y)
        for (uint32_t x = 0; x < layer.image.width; ++x) {
            uint32_t w = layer.image.pixels[(size_t)y * layer.image.stride + x];
            for (int k = 0; k < 4; ++k)
                tight.push_back((uint8_t)(w >> (8 * k)));
        }
    test_write_file(base + L".pixels", tight.data(), tight.size());
    if (layer.meta_size)
        test_write_file(base + L".meta", layer.meta, layer.meta_size);
    char dims[96];
    snprintf(dims, sizeof dims, "width=%u\nheight=%u\n", layer.image.width, layer.image.height);
    std::string text = std::string(dims) + expect;
    test_write_file(base + L".expect", text.data(), text.size());
}
