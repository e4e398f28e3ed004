// JPEG reading and writing for ov_Image through libjpeg.
//
// libjpeg's standard error manager ends the process on a fatal error; ours
// long-jumps back instead. As with PNG, the functions holding a setjmp keep
// their resources in a plain struct that the caller frees afterwards.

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

// Even the most compressible baseline or progressive JPEG spends at least
// one bit per 8 x 8 block and component; decoded to three bytes per pixel
// that is below 2048 bytes of output per input byte. Larger promises are
// refused before anything is decoded.
constexpr uint64_t kMaxExpansion = 2048;
constexpr uint64_t kExpansionSlack = 1 << 20;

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
    // A file that ends early decodes into grey filler after a warning; the
    // picture is not what the file was meant to hold, so refuse it.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) jpegErrorExit(cinfo);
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
    bool created = false;
    unsigned char* pixels = nullptr;  // output rows of width x 3 bytes
    unsigned width = 0;
    unsigned height = 0;
};

struct JpegWriteState {
    jpeg_compress_struct cinfo;
    JpegError err;
    FILE* file = nullptr;
    bool created = false;
    unsigned char* pixels = nullptr;
    JSAMPROW* rows = nullptr;
};

int readJPEG(JpegReadState& st) {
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
    if (w * h * 3 > st.sourceBytes * kMaxExpansion + kExpansionSlack)
        return ov_Image::STATUS_FORMAT;

    // Grey pictures are widened to red, green and blue by the library; colour
    // spaces it cannot turn into RGB (CMYK) fail here.
    st.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&st.cinfo);
    if (st.cinfo.output_components != 3) return ov_Image::STATUS_FORMAT;

    st.width = st.cinfo.output_width;
    st.height = st.cinfo.output_height;
    const size_t rowBytes = static_cast<size_t>(st.width) * 3;
    st.pixels = static_cast<unsigned char*>(std::calloc(st.height, rowBytes));
    if (st.pixels == nullptr) return ov_Image::STATUS_MEMORY;
    while (st.cinfo.output_scanline < st.height) {
        JSAMPROW row = st.pixels + rowBytes * st.cinfo.output_scanline;
        jpeg_read_scanlines(&st.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&st.cinfo);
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
    st.cinfo.input_components = 3;
    st.cinfo.in_color_space = JCS_RGB;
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
        st.sourceBytes = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::rewind(st.file);

    int status = readJPEG(st);
    if (st.created) jpeg_destroy_decompress(&st.cinfo);
    std::fclose(st.file);

    // The picture changes only once the whole file has decoded.
    if (status == STATUS_OK) {
        if (allocate(static_cast<int>(st.width), static_cast<int>(st.height), true)) {
            const size_t rowBytes = static_cast<size_t>(st.width) * 3;
            for (unsigned r = 0; r < st.height; ++r) {
                const unsigned char* in = st.pixels + rowBytes * r;
                unsigned char* out = pixelBuffer + offsetOf(0, static_cast<int>(r));
                for (unsigned x = 0; x < st.width; ++x, in += 3, out += 4) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                    out[3] = 255;
                }
            }
        } else {
            status = STATUS_MEMORY;
        }
    }
    std::free(st.pixels);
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
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    st.pixels = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(height)));
    st.rows = static_cast<JSAMPROW*>(std::malloc(sizeof(JSAMPROW) * static_cast<size_t>(height)));
    if (st.pixels == nullptr || st.rows == nullptr) {
        status = STATUS_MEMORY;
    } else {
        for (int r = 0; r < height; ++r) {
            unsigned char* out = st.pixels + rowBytes * static_cast<size_t>(r);
            st.rows[r] = out;
            const unsigned char* in = pixelBuffer + offsetOf(0, r);
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
        status = writeJPEG(st, width, height, quality);
    }
    if (st.created) jpeg_destroy_compress(&st.cinfo);
    if (std::fclose(st.file) != 0 && status == STATUS_OK) status = STATUS_OPEN;
    std::free(st.rows);
    std::free(st.pixels);
    fileStatus = status;
    return status == STATUS_OK;
}
