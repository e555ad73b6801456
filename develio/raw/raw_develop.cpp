// RAW development: the decoder's steps on the document's file, the 16-bit image, the metadata
// block and the display image.
#include "raw_develop.h"
#include "raw_develop_testing.h"
#include <windows.h>
#include <stdio.h>
#include "adj_curves.h"
#include "adj_render.h"
#include "camera_options.h"
#include "file_util.h"
#include "meta_block.h"
#include "raw_metadata.h"
#include "raw_params.h"
#include "raw_stream.h"
#include "raw_take.h"
#include "status_bar.h"
#include "util_time.h"
#include "util_window.h"
#include "view_bubble.h"
#include "view_state.h"

// The steps that apply the user's dark frame and dead-pixel file which the decoder finished in this
// development (LIBRAW_PROGRESS_DARK_FRAME, LIBRAW_PROGRESS_BAD_PIXELS): it reports a step's end only
// when it applied the file.
static unsigned raw_file_steps_done;

int doc_raw_progress(void *data, enum LibRaw_progress stage, int iteration, int expected)
{
    (void)data;
    if ((stage == LIBRAW_PROGRESS_DARK_FRAME || stage == LIBRAW_PROGRESS_BAD_PIXELS) && iteration > 0)
        raw_file_steps_done |= (unsigned)stage;
    status_set_progress(iteration, expected);
    return 0;
}

void doc_show_status(const wchar_t *text)
{
    view_show_bubble(text, 3500);
    status_set_text(text);
}

// Shows "RAW ERROR\n" and the decoder's text for code (at most 511 characters in all).
static void raw_show_error(int code)
{
    wchar_t text[512] = L"RAW ERROR\n";
    size_t n = wcslen(text);
    // The decoder's texts are ASCII; each byte becomes one character.
    const char *s = libraw_strerror(code);
    for (; s && *s && n < 511; s++)
        text[n++] = (wchar_t)(unsigned char)*s;
    text[n] = 0;
    doc_show_status(text);
}

wchar_t raw_unapplied_text[RAW_UNAPPLIED_CHARS];
double raw_decoder_seconds;
int (*raw_markup_hook)();
static uint64_t raw_decoder_entered;

// Brackets every call into the decoder, so that the time spent outside it can be told apart.
static void raw_decoder_enter()
{
    raw_decoder_entered = time_now();
}
static void raw_decoder_leave()
{
    raw_decoder_seconds += time_elapsed_seconds(raw_decoder_entered, time_now());
}

// The document's file as the decoder reads it (the decoder keeps pointing at this one object).
static raw_memory_stream raw_document_stream;

// Damaged pixel data that the decoder met and read past: it reports it here once per development
// (its own handler only prints it) and goes on, so the development must be failed by hand.
static int raw_data_errors;

static void raw_count_data_error(void *, const char *, const int)
{
    raw_data_errors++;
}

// True (after showing the decoder's data-error text) when the decoder met damaged pixel data.
static bool raw_met_data_error()
{
    if (raw_data_errors == 0)
        return false;
    raw_show_error(LIBRAW_DATA_ERROR);
    return true;
}

// True when the user named a file at path that is there in some form: a file the development could
// not open is not applied and is told; a missing one is passed over in silence.
static bool raw_named_file_present(const wchar_t *path)
{
    if (!path[0])
        return false;
    int status = file_disk_status(path);
    // A device name is never asked for its attributes: it is there, and it cannot be read as a file.
    return status != FILE_OPEN_MISSING || GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// Appends to text (RAW_UNAPPLIED_CHARS) that the file named at path, `what`, was not applied, and why.
static void raw_append_unapplied(wchar_t *text, const wchar_t *what, const wchar_t *path, const wchar_t *why)
{
    size_t n = wcslen(text);
    if (n == 0)
        n = (size_t)swprintf(text, RAW_UNAPPLIED_CHARS, L"RAW WARNING\n");
    swprintf(text + n, RAW_UNAPPLIED_CHARS - n, L"%ls%ls \"%ls\" not applied: %ls.", text[n - 1] == L'\n' ? L"" : L" ",
             what, path, why);
}

// The status text for the dark frame and the dead-pixel file of the camera options that the decoder
// did not apply, or an empty text when it applied every one named. The decoder skips such a file and
// goes on (a warning in process_warnings at most; a dark frame that is no 16-bit PGM picture not even
// that), so the picture lacks what the user asked for while the development succeeds. A dark frame whose
// data is cut short is skipped whole, never applied in part.
static void raw_unapplied_files(const LibRaw *lr, wchar_t *text)
{
    text[0] = 0;
    const camera_options *o = &view_state.camera_options;
    const libraw_output_params_t *p = &lr->imgdata.params;
    const unsigned warnings = lr->imgdata.process_warnings;
    if (raw_named_file_present(o->dark_frame_path) && !(raw_file_steps_done & LIBRAW_PROGRESS_DARK_FRAME)) {
        const wchar_t *why = L"the file cannot be read";
        if (p->dark_frame && (warnings & LIBRAW_WARN_BAD_DARKFRAME_FILE)) {
            // The decoder gives one warning for a file it cannot open and for one whose picture data ends
            // before the last row: a file that opens now was opened, and it was its data that fell short.
            if (file_exists(o->dark_frame_path))
                why = L"its picture data is cut short";
        } else if (p->dark_frame) {
            why = warnings & LIBRAW_WARN_BAD_DARKFRAME_DIM ? L"it is not a 16-bit picture of the camera's size"
                                                           : L"it is not a 16-bit PGM picture";
        }
        raw_append_unapplied(text, L"Dark frame", o->dark_frame_path, why);
    }
    if (raw_named_file_present(o->dead_pixels_path) && !(raw_file_steps_done & LIBRAW_PROGRESS_BAD_PIXELS)) {
        const wchar_t *why = L"the file cannot be read";
        if (p->bad_pixels && !(warnings & LIBRAW_WARN_NO_BADPIXELMAP))
            why = L"the picture has no colour filter pattern";
        raw_append_unapplied(text, L"Dead-pixel file", o->dead_pixels_path, why);
    }
}

// The previous development's pixel block, detached from the record at the start of a development
// and offered for reuse; freed before raw_develop returns.
static HGLOBAL raw_spare_block;

static bool raw_fatal(int code)
{
    return code < -100000;
}

// A new "MARK" block with the shot's values replaces the document's block; without memory the
// document has none.
static void raw_build_metadata(LibRaw *lr)
{
    if (view_state.markup_block) {
        GlobalFree(view_state.markup_block);
        view_state.markup_block = nullptr;
    }
    meta_ref ref = {};
    ref.tag = META_TAG_MARK;
    if (!meta_block_create(&ref))
        return;
    raw_shot_info shot;
    shot.make = lr->imgdata.idata.make;
    shot.model = lr->imgdata.idata.model;
    shot.artist = lr->imgdata.other.artist;
    shot.text_chars = sizeof(lr->imgdata.idata.make);
    shot.timestamp = lr->imgdata.other.timestamp;
    shot.shutter = lr->imgdata.other.shutter;
    shot.iso_speed = lr->imgdata.other.iso_speed;
    shot.aperture = lr->imgdata.other.aperture;
    raw_format_metadata(&shot, (char *)ref.data, ref.size);
    view_state.markup_block = ref.block;
}

// After the decoder has processed the file: the 16-bit image, the metadata block and the display
// image. The processed picture is written straight into the 16-bit image's block; the decoder's own
// buffers are released before the display image is made, so the two never stand side by side.
static int raw_finish(raw_decoder *lr, const wchar_t *unapplied)
{
    doc_show_status(L"RAW\nGenerating final image... ");
    // Written by the program's own banded copy: its time is the program's, not the decoder's.
    raw_take_result taken = raw48_take_processed(lr, &view_state.raw48_image, &raw_spare_block);
    if (raw_spare_block) {
        GlobalFree(raw_spare_block);
        raw_spare_block = nullptr;
    }
    if (taken != RAW_TAKE_OK) {
        doc_show_status(raw48_take_error_text(taken));
        status_set_progress(0, 0);
        return 0;
    }
    raw_build_metadata(lr);
    raw_decoder_enter();
    lr->recycle();
    raw_decoder_leave();

    doc_show_status(L"RAW\nRefreshing buffers... ");
    adj_curves_build_lut8();
    if (!adj_render_display(&view_state.raw48_image, &view_state.display_image)) {
        doc_show_status(L"RAW ERROR\nThe developed image could not be displayed");
        status_set_progress(0, 0);
        return 0;
    }

    doc_show_status(L"RAW\nRAW file loaded successfully... ");
    status_set_progress(0, 0);
    wcscpy(raw_unapplied_text, unapplied);
    if (unapplied[0])
        doc_show_status(unapplied);
    if (app_main_window)
        ShowOwnedPopups(app_main_window, TRUE);
    if (raw_markup_hook)
        raw_markup_hook();
    return 1;
}

// Unpacking and processing an opened file, then the rest.
static int raw_process(raw_decoder *lr)
{
    doc_show_status(L"RAW\nUnpacking image... ");
    raw_stream_watch(&raw_document_stream, true);
    raw_decoder_enter();
    int rc = lr->unpack();
    raw_decoder_leave();
    raw_stream_watch(&raw_document_stream, false);
    if (rc != LIBRAW_SUCCESS) {
        raw_show_error(rc);
        if (raw_fatal(rc))
            return 0;
    }
    // Several decoders stop quietly where their data runs out (a block reader at the end of the
    // file) and leave the rest black: data the file did not have is damage all the same.
    if (raw_stream_missed_data(&raw_document_stream))
        raw_data_errors++;
    if (raw_met_data_error())
        return 0;

    doc_show_status(L"RAW\nUnpacking data... ");
    raw_decoder_enter();
    rc = lr->dcraw_process();
    raw_decoder_leave();
    if (rc != LIBRAW_SUCCESS) {
        raw_show_error(rc);
        if (raw_fatal(rc))
            return 0;
    }
    if (raw_met_data_error())
        return 0;
    wchar_t unapplied[RAW_UNAPPLIED_CHARS];
    raw_unapplied_files(lr, unapplied);

    // Nothing reads the file after processing: its bytes go before the 16-bit image is made.
    raw_stream_release(&raw_document_stream);
    doc_show_status(L"RAW\nProcessing 48-bit image... ");
    return raw_finish(lr, unapplied);
}

// Set while a development runs. Found set when the next one starts, it says that a fault cut the
// last one short: the decoder object may then be damaged (a fault in the decoder is often its own
// writes run past an array, over the object's pointers), and its destructor would follow them.
static bool raw_developing;

void raw_new_processor()
{
    if (!raw_developing)
        delete view_state.raw_processor;
    // else the damaged object and what it holds are left where they are: lost memory is the lesser
    // harm.
    raw_developing = false;
    view_state.raw_processor = nullptr;
    try {
        view_state.raw_processor = new raw_decoder();
    } catch (...) {
        view_state.raw_processor = nullptr;
    }
}

static int raw_develop_steps(raw_decoder *lr)
{
    if (raw_spare_block) // left behind by a development that a fault cut short
        GlobalFree(raw_spare_block);
    raw_spare_block = view_state.raw48_image.pixels;
    view_state.raw48_image.pixels = nullptr;
    raw_decoder_seconds = 0;
    raw_decoder_enter();
    lr->recycle();
    raw_decoder_leave();
    lr->set_progress_handler(doc_raw_progress, nullptr);
    lr->set_dataerror_handler(raw_count_data_error, nullptr);
    raw_data_errors = 0;
    raw_unapplied_text[0] = 0;
    // The decoder only ever adds to its warnings: those of an earlier development must not be read
    // as this one's.
    lr->imgdata.process_warnings = 0;
    raw_file_steps_done = 0;
    raw_set_params(&lr->imgdata.params, &view_state.camera_options);

    // Read through the disk-only opener, never by the decoder from the path: a device or pipe name
    // is refused before anything is opened, and the path stays UTF-16 (an ANSI conversion would
    // turn a fullwidth reverse solidus into a real separator, opening another file).
    doc_show_status(L"RAW\nLoading file to raw processor... ");
    int rc = raw_stream_load(&raw_document_stream, view_state.raw_path);
    if (rc == LIBRAW_SUCCESS) {
        raw_decoder_enter();
        rc = lr->open_datastream(&raw_document_stream);
        raw_decoder_leave();
    }
    int result = 0;
    raw_take_result declared = RAW_TAKE_OK;
    if (rc != LIBRAW_SUCCESS) {
        raw_show_error(rc);
    } else if ((declared = raw48_check_declared(lr)) != RAW_TAKE_OK) {
        doc_show_status(raw48_take_error_text(declared));
        status_set_progress(0, 0);
    } else {
        result = raw_process(lr);
    }
    // Whatever step stopped the development, the decoder keeps nothing of the file: a refused file
    // must not leave its raw buffer and working image committed until the next one is opened.
    lr->recycle();
    // Nothing reads the file after processing; its bytes need not stay in memory.
    raw_stream_release(&raw_document_stream);
    if (raw_spare_block) {
        GlobalFree(raw_spare_block);
        raw_spare_block = nullptr;
    }
    return result;
}

int raw_develop()
{
    if (raw_developing)
        raw_new_processor();
    raw_decoder *lr = view_state.raw_processor;
    if (!lr)
        return 0;
    raw_developing = true;
    int result = raw_develop_steps(lr);
    raw_developing = false;
    return result;
}
