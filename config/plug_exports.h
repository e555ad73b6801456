// The export table of a DLL read from a buffer: the file's bytes as they lie on disk, or a module's image
// as the loader mapped it. Includes no Windows header, so the install check, the plug-in list and the fuzz
// target read exports with the same code.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The entry points whose presence makes a DLL a plug-in; bit i of an entry-point set stands for
// PLUG_ENTRY_NAMES[i].
extern const char *const PLUG_ENTRY_NAMES[6]; // plg_GetInfo, flt_LoadImage, ... dev_SendImage
enum { PLUG_ENTRY_COUNT = 6 };

enum plug_pe_layout {
    PLUG_PE_FILE,  // offsets are file offsets, found through the section table
    PLUG_PE_IMAGE, // offsets are relative virtual addresses: the buffer is the mapped image
};

// The machines a plug-in can be built for; an image for another machine is one the loader refuses.
enum : uint16_t { PLUG_PE_MACHINE_I386 = 0x14C, PLUG_PE_MACHINE_AMD64 = 0x8664 };

enum { PLUG_PE_MAX_SECTIONS = 96, PLUG_FORWARD_CHARS = 256 };

struct plug_pe_section {
    uint32_t va, readable; // relative address, and how many of its bytes the buffer holds
    uint32_t raw_offset;   // where those bytes lie in a file
};

// A DLL's headers as far as the export lookup needs them, checked against the buffer.
struct plug_pe {
    const uint8_t *data;
    size_t size;
    plug_pe_layout layout;
    uint32_t image_size;        // SizeOfImage
    uint32_t dir_rva, dir_size; // the export data directory; 0 when there is none
    uint32_t ordinal_base, function_count, functions_rva, name_count, names_rva, ordinals_rva;
    char own_name[PLUG_FORWARD_CHARS]; // the directory's name of its own module, "" when none
    int section_count;
    plug_pe_section sections[PLUG_PE_MAX_SECTIONS + 1]; // the headers, then the section table
};

// Reads and checks the headers of the DLL in data[0..size) for machine. A file is refused where the
// system's loader refuses it: not an image for that machine, sections outside the image or their data
// outside the file, headers that do not fit. An image is checked the same way against its own size.
// true when *out is usable (an image without an export directory is usable and exports nothing).
bool plug_pe_open(const uint8_t *data, size_t size, plug_pe_layout layout, uint16_t machine, plug_pe *out);

enum plug_export_kind {
    PLUG_EXPORT_NONE,    // not exported, or its entry cannot be read
    PLUG_EXPORT_CODE,    // rva is the export's address inside the image
    PLUG_EXPORT_FORWARD, // module and name (or ordinal) say where the loader goes on looking
};

struct plug_export {
    plug_export_kind kind;
    uint32_t rva;
    char module[PLUG_FORWARD_CHARS]; // as the loader names it: ".dll" added when it has no extension
    char name[PLUG_FORWARD_CHARS];   // "" for a forwarder by ordinal
    int32_t ordinal;                 // a forwarder's ordinal, or -1
};

// The export called name, or numbered ordinal. A forwarder to the module's own name (its directory's
// name) is PLUG_EXPORT_NONE: the loader follows it without end.
plug_export plug_pe_export_by_name(const plug_pe *pe, const char *name);
plug_export plug_pe_export_by_ordinal(const plug_pe *pe, uint32_t ordinal);

// ASCII case-insensitive equality, as the loader compares module names.
bool plug_pe_same_module(const char *a, const char *b);
