// JPEG reading and writing for ov_Image through libjpeg.
//
// libjpeg's standard error manager ends the process on a fatal error; ours
// long-jumps back instead. As with PNG, the functions holding a setjmp keep
// their resources in a plain struct that the caller frees afterwards.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h expects FILE and size_t to be declared already.
#include <jerror.h>
#include <jpeglib.h>

#include "image/ov_Image.h"

namespace {

const char kClientData[] = "ov_Image JPEG Proc";

// Rows handed to the library per call.
constexpr int kRowBatch = 16;

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void jpegOutputMessage(j_common_ptr) {}
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    // Entropy data that ends early (at the end of the file or at a marker)
    // decodes into grey filler after a warning, and so does a progressive
    // file whose first scan for a component is not its DC scan: the picture
    // is not what the file was meant to hold, and the bytes it needs are not
    // there. Refuse it.
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_BOGUS_PROGRESSION)
        jpegErrorExit(cinfo);
    cinfo->err->num_warnings++;
}

void installErrorManager(JpegError& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.output_message = jpegOutputMessage;
    err.pub.emit_message = jpegEmitMessage;
}

struct JpegReadState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    FILE* file = nullptr;
    uint64_t sourceBytes = 0;
    bool sizeKnown = false;
    bool created = false;
    ov_Image* image = nullptr;  // set while rows are decoded into its storage
};

struct JpegWriteState {
    jpeg_compress_struct cinfo;
    JpegError err;
    FILE* file = nullptr;
    bool created = false;
    JSAMPROW* rows = nullptr;
};

// The fewest bits of entropy-coded data a Huffman-coded file of this header
// can hold: its first scan codes every block of the components in it, with
// at least one Huffman code for the DC value and (sequential files) one for
// the AC values or their end. Missing data is refused while decoding (see
// jpegEmitMessage), so the file must hold these bits. Arithmetic coding can
// spend less than a bit on a block; there only the pixel limit applies.
uint64_t minimumEntropyBits(const jpeg_decompress_struct& cinfo) {
    if (cinfo.arith_code) return 0;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
        const jpeg_component_info* c = cinfo.cur_comp_info[i];
        blocks += static_cast<uint64_t>(c->width_in_blocks) * c->height_in_blocks;
    }
    return blocks * (cinfo.progressive_mode ? 1 : 2);
}

int readJPEG(ov_Image& image, JpegReadState& st) {
    std::memset(&st.cinfo, 0, sizeof st.cinfo);
    installErrorManager(st.err);
    st.cinfo.err = &st.err.pub;
    st.cinfo.client_data = const_cast<char*>(kClientData);
    if (setjmp(st.err.jump)) return ov_Image::STATUS_FORMAT;

    jpeg_create_decompress(&st.cinfo);
    st.created = true;
    jpeg_stdio_src(&st.cinfo, st.file);
    jpeg_read_header(&st.cinfo, TRUE);
    const uint64_t w = st.cinfo.image_width;
    const uint64_t h = st.cinfo.image_height;
    if (w == 0 || h == 0 || w > static_cast<uint64_t>(ov_Image::MAX_DIMENSION) ||
        h > static_cast<uint64_t>(ov_Image::MAX_DIMENSION))
        return ov_Image::STATUS_FORMAT;
    // A stream whose size cannot be measured (a pipe) is bounded by the
    // pixel limit alone.
    if (st.sizeKnown && minimumEntropyBits(st.cinfo) > st.sourceBytes * 8)
        return ov_Image::STATUS_FORMAT;
    if (!ov_Image::withinDecodedPixelLimit(w, h)) return ov_Image::STATUS_TOO_LARGE;

    // Rows come out as red, green, blue and an opaque fourth byte, the
    // storage's own layout. Grey pictures are widened by the library; colour
    // spaces it cannot turn into RGB (CMYK) fail here.
    st.cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&st.cinfo);
    if (st.cinfo.output_components != 4) return ov_Image::STATUS_FORMAT;

    const int width = static_cast<int>(st.cinfo.output_width);
    const int height = static_cast<int>(st.cinfo.output_height);
    if (!image.allocatePicture(width, height)) return ov_Image::STATUS_MEMORY;
    st.image = &image;  // a failure from here on clears the picture
    // JPEG row r is picture row r, storage row height - 1 - r.
    const size_t stride = 4 * static_cast<size_t>(image.getBufferSize().width);
    unsigned char* const bottom = image.getPixelBuffer();
    JSAMPROW rows[kRowBatch];
    while (st.cinfo.output_scanline < st.cinfo.output_height) {
        const JDIMENSION first = st.cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowBatch, st.cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bottom + stride * (st.cinfo.output_height - 1 - (first + i));
        jpeg_read_scanlines(&st.cinfo, rows, count);
    }
    jpeg_finish_decompress(&st.cinfo);
    st.image = nullptr;
    return ov_Image::STATUS_OK;
}

int writeJPEG(JpegWriteState& st, int width, int height, int quality) {
    std::memset(&st.cinfo, 0, sizeof st.cinfo);
    installErrorManager(st.err);
    st.cinfo.err = &st.err.pub;
    st.cinfo.client_data = const_cast<char*>(kClientData);
    if (setjmp(st.err.jump)) return ov_Image::STATUS_FORMAT;

    jpeg_create_compress(&st.cinfo);
    st.created = true;
    jpeg_stdio_dest(&st.cinfo, st.file);
    st.cinfo.image_width = static_cast<JDIMENSION>(width);
    st.cinfo.image_height = static_cast<JDIMENSION>(height);
    // The storage rows go in as they are; the library skips the fourth byte.
    st.cinfo.input_components = 4;
    st.cinfo.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&st.cinfo);
    jpeg_set_quality(&st.cinfo, quality, TRUE);
    jpeg_start_compress(&st.cinfo, TRUE);
    while (st.cinfo.next_scanline < st.cinfo.image_height)
        jpeg_write_scanlines(&st.cinfo, st.rows + st.cinfo.next_scanline,
                             st.cinfo.image_height - st.cinfo.next_scanline);
    jpeg_finish_compress(&st.cinfo);
    return ov_Image::STATUS_OK;
}

}  // namespace

bool ov_Image::loadJPEGFile(const char* fileName) {
    JpegReadState st;
    st.file = fileName != nullptr ? std::fopen(fileName, "rb") : nullptr;
    if (st.file == nullptr) {
        fileStatus = STATUS_OPEN;
        return false;
    }
    if (std::fseek(st.file, 0, SEEK_END) == 0) {
        const long end = std::ftell(st.file);
        st.sizeKnown = end >= 0;
        st.sourceBytes = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::rewind(st.file);

    int status = readJPEG(*this, st);
    // A failure while decoding rows leaves the picture allocated and cleared
    // at the file's size; earlier failures leave the image unchanged.
    if (st.image != nullptr) allocate(width, height, true);
    if (st.created) jpeg_destroy_decompress(&st.cinfo);
    std::fclose(st.file);
    fileStatus = status;
    return status == STATUS_OK;
}

bool ov_Image::saveJPEGFile(const char* fileName, int quality) const {
    if (!holdsStorage() || fileName == nullptr) {
        fileStatus = STATUS_FORMAT;
        return false;
    }
    quality = quality < 0 ? 0 : (quality > 100 ? 100 : quality);
    JpegWriteState st;
    st.file = std::fopen(fileName, "wb");
    if (st.file == nullptr) {
        fileStatus = STATUS_OPEN;
        return false;
    }
    int status = STATUS_OK;
    // JPEG row r is picture row r, storage row height - 1 - r. The library
    // only reads through the row pointers.
    st.rows = static_cast<JSAMPROW*>(std::malloc(sizeof(JSAMPROW) * static_cast<size_t>(height)));
    if (st.rows == nullptr) {
        status = STATUS_MEMORY;
    } else {
        for (int r = 0; r < height; ++r)
            st.rows[r] = const_cast<unsigned char*>(storageRow(height - 1 - r));
        status = writeJPEG(st, width, height, quality);
    }
    if (st.created) jpeg_destroy_compress(&st.cinfo);
    if (std::fclose(st.file) != 0 && status == STATUS_OK) status = STATUS_OPEN;
    std::free(st.rows);
    fileStatus = status;
    return status == STATUS_OK;
}
