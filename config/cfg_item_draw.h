// Config's owner-drawn list items: the shared background and gloss, the copy to the screen, the texts'
// font and drawing, and the association item with its check box.
//
// Each dialog owns one engine image for its items (zero-filled until first use, re-created when an item of
// another size is drawn, freed with rst_image_free when the dialog is destroyed). An item of the plug-in
// and language lists is painted as: cfg_item_draw_background, rst_get_dc, icon and texts,
// rst_release_dc, cfg_item_draw_gloss, cfg_item_copy_to_screen.
#pragma once
#include <windows.h>

#include "rst_core.h"

// The fonts of one dialog's item texts: each made on its first use and kept until the dialog is destroyed
// (cfg_item_fonts_free), since a list draws its items again on every scroll and selection. Zero-filled
// before first use.
enum { CFG_ITEM_FONT_SLOTS = 8, CFG_ITEM_FACE_CHARS = 32 };
// Style bits of an item text's font, combined with '|'.
enum : unsigned { CFG_FONT_BOLD = 1u, CFG_FONT_ITALIC = 2u, CFG_FONT_CLEARTYPE = 4u };
// The font an item text is drawn in: face name, height in pixels and CFG_FONT_* style bits.
struct cfg_text_font {
    const wchar_t *face;
    int pixel_height;
    unsigned style;
};
struct cfg_item_font_slot {
    wchar_t face[CFG_ITEM_FACE_CHARS];
    int pixel_height;
    unsigned style;
    HFONT font;
};
struct cfg_item_fonts {
    cfg_item_font_slot slot[CFG_ITEM_FONT_SLOTS];
    int count;
};
// The font of these properties from fonts, made there when it is not yet (font_create). Null when it
// cannot be made or the record is full (the text is then drawn in the context's font); the record keeps
// it, the caller never deletes it.
HFONT cfg_item_font(cfg_item_fonts *fonts, cfg_text_font font);
// Deletes every font of the record and empties it.
void cfg_item_fonts_free(cfg_item_fonts *fonts);

// The associations dialog's item image and its texts' fonts.
extern rst_image cfg_item_image;
extern cfg_item_fonts cfg_item_assoc_fonts;

// Pixel words of the item pictures (0xTTRRGGBB).
enum : uint32_t {
    CFG_ITEM_FILL = 0x00FFFFFFu,
    CFG_ITEM_FILL_DISABLED = 0x00F0F0F0u,
    CFG_ITEM_SELECT_TOP = 0x00CCDDFFu,
    CFG_ITEM_SELECT_BOTTOM = 0x00CCFFFFu,
    CFG_ITEM_GLOSS_TOP = 0x33FFFFFFu,
    CFG_ITEM_GLOSS_BOTTOM = 0xCCFFFFFFu,
    CFG_ASSOC_FILL_SELECTED = 0x00CCEECCu,
    CFG_ASSOC_FILL_ODD = 0x00FFFFFFu,
    CFG_ASSOC_FILL_EVEN = 0x00F7F7FFu,
};

// True when the message asks for an item to be drawn whole or for its selection (a focus change and
// an empty list's focus rectangle draw nothing).
bool cfg_item_needs_draw(const DRAWITEMSTRUCT *dis);
// The item's size: |right - left| by |bottom - top|.
int cfg_item_width(const DRAWITEMSTRUCT *dis);
int cfg_item_height(const DRAWITEMSTRUCT *dis);
// Selected and not disabled: the state that gets the frame and the gloss.
bool cfg_item_highlighted(const DRAWITEMSTRUCT *dis);
// Corner radius of the selection: height / 8, 2..8. Gloss band height: height / 6, 10..24.
int cfg_item_radius(int height);
int cfg_item_band(int height);

// Makes img the item's size when it has no pixels or another size. 1; 0 when it cannot be made.
int cfg_item_image_fit(rst_image *img, const DRAWITEMSTRUCT *dis);
// White (or light grey when disabled) item, with a rounded frame and a blue-to-cyan fill when selected.
// 1; 0 when img is null or cannot be made or locked.
int cfg_item_draw_background(const DRAWITEMSTRUCT *dis, rst_image *img);
// The white band across the top of a selected, enabled item. 1; 0 when img is null or cannot be locked.
int cfg_item_draw_gloss(rst_image *img, const DRAWITEMSTRUCT *dis);
// Copies the whole image to the item's rectangle in its device context.
int cfg_item_copy_to_screen(rst_image *img, const DRAWITEMSTRUCT *dis);

// Draws text transparently in (x1, y1)-(x2, y2) with DrawTextW format, in font from the dialog's fonts.
// colour is a COLORREF.
void cfg_item_text(cfg_item_fonts *fonts, HDC dc, int x1, int y1, int x2, int y2, const wchar_t *text,
                   cfg_text_font font, COLORREF colour, UINT format);

// The item number "# n" (position + 1) at the bottom right of (0, 0)-(width - 4, height - 4), bold, in
// the item face at pixel_height; 0xC08080 when selected, else 0xFFC0C0 on odd and 0xFFD0D0 on even
// positions.
void cfg_item_draw_number(cfg_item_fonts *fonts, HDC dc, const DRAWITEMSTRUCT *dis, int pixel_height);
// Config's own icon (108), or the system's application icon when it cannot be loaded.
HICON cfg_own_icon();

// Draws an association item (whole or its selection; a focus change draws nothing) into img and copies it
// to the item: the fill by state and position, the ticked or empty box from rst_strip_image, and the
// extension, description and program (in cfg_item_assoc_fonts). 1 when drawn; 0 when skipped or the image failed.
int cfg_item_draw_assoc(const DRAWITEMSTRUCT *dis, rst_image *img, const wchar_t *ext, const wchar_t *desc,
                        const wchar_t *program, bool ticked);
