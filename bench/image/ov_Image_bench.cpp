// Load and save of a 2048 x 2048 picture through ov_Image, next to the same
// work done with libpng and libjpeg directly: the difference is our overhead
// (header checks, conversion into the power-of-two storage).

#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// jpeglib.h expects FILE and size_t to be declared already.
#include <jpeglib.h>

#include "image/ov_Image.h"

namespace {

// Side of the square picture in pixels; the packed RGBA copy takes 2048 * 2048 * 4 = 16777216
// bytes.
constexpr int kSize = 2048;

// Temporary files shared by all benchmarks, removed at exit.
struct Files {
    std::string dir, png, jpeg, bmp;
    // Filled from the same pixel values as rgba, so our writers and the direct library calls
    // encode the same picture.
    ov_Image picture;
    std::vector<unsigned char> rgba;  // the same picture, packed, top row first

    Files() {
        char tmpl[] = "/tmp/ov_image_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        png = dir + "/p.png";
        jpeg = dir + "/p.jpg";
        bmp = dir + "/p.bmp";
        picture.allocate(kSize, kSize, true);
        rgba.resize(static_cast<size_t>(kSize) * kSize * 4);
        unsigned seed = 1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // A linear congruential step with a fixed seed gives the same picture on each run,
                // which keeps file sizes and timings comparable. Unsigned overflow wraps by
                // definition, so the step is well defined.
                seed = seed * 1103515245u + 12345u;
                // Bits 16 to 19 give a value from 0 to 15; the lowest bits of such a generator
                // repeat after short periods.
                const int noise = (seed >> 16) & 15;  // some texture, still compressible
                // The mask wraps the sum into a byte: x = 800 with noise 7 gives 107, while x =
                // 2047 with noise 15 gives 270, stored as 14. The third channel peaks at 4094 / 16
                // = 255 and carries no noise; alpha is opaque.
                const unsigned char px[4] = {static_cast<unsigned char>((x / 8 + noise) & 255),
                                             static_cast<unsigned char>((y / 8 + noise) & 255),
                                             static_cast<unsigned char>(((x + y) / 16) & 255), 255};
                picture.setPixel(x, y, px[0], px[1], px[2], px[3]);
                // Four bytes per pixel without row padding: x = 3, y = 1 starts at byte (2048 + 3)
                // * 4 = 8204.
                for (int c = 0; c < 4; ++c)
                    rgba[(static_cast<size_t>(y) * kSize + x) * 4 + c] = px[c];
            }
        picture.savePNGFile(png.c_str(), true);
        picture.saveJPEGFile(jpeg.c_str(), 90);
        picture.saveBMPFile(bmp.c_str(), true);
    }
    ~Files() {
        std::remove(png.c_str());
        std::remove(jpeg.c_str());
        std::remove(bmp.c_str());
        // The save benchmarks leave their output under this name, and rmdir would fail while it is
        // still there.
        std::remove((dir + "/out").c_str());
        rmdir(dir.c_str());
    }
};

Files& files() {
    static Files f;
    return f;
}

// Builds the picture and its files before any timing starts.
const bool kFilesReady = (files(), true);

void BM_PNGLoad_ovImage(benchmark::State& state) {
    ov_Image image;
    for (auto _ : state) {
        if (!image.loadPNGFile(files().png.c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.getPixelBuffer());
    }
}

// The buffers live outside the loop, so after the first pass resize finds the right size and the
// loop measures decoding rather than allocation.
void BM_PNGLoad_libpng(benchmark::State& state) {
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    for (auto _ : state) {
        FILE* f = std::fopen(files().png.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // With no error handlers given, libpng reports a fatal error by jumping back here with a
        // nonzero result, so this must be set before the reading calls.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng error");
            break;
        }
        png_init_io(png, f);
        png_read_info(png, info);
        // Height and row size are known only once png_read_info has parsed the header.
        const png_uint_32 h = png_get_image_height(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        pixels.resize(rowBytes * h);
        rows.resize(h);
        // libpng wants one pointer per row; they are set after the resize, which may have moved
        // the buffer.
        for (png_uint_32 r = 0; r < h; ++r) rows[r] = pixels.data() + rowBytes * r;
        png_read_image(png, rows.data());
        // Reads the chunks after the pixel data, so the whole file is processed within the timing.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_PNGSave_ovImage(benchmark::State& state) {
    // Both PNG and both JPEG save benchmarks rewrite this one file, so output does not pile up
    // over the iterations.
    const std::string out = files().dir + "/out";
    for (auto _ : state)
        if (!files().picture.savePNGFile(out.c_str(), true)) state.SkipWithError("save failed");
}

void BM_PNGSave_libpng(benchmark::State& state) {
    const std::string out = files().dir + "/out";
    // The row pointers are prepared outside the timing. They stay valid because rgba is not
    // resized after the Files constructor.
    std::vector<png_bytep> rows(kSize);
    for (int r = 0; r < kSize; ++r)
        rows[r] = files().rgba.data() + static_cast<size_t>(r) * kSize * 4;
    for (auto _ : state) {
        FILE* f = std::fopen(out.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng error");
            break;
        }
        png_init_io(png, f);
        // The format must match the packed rows: 8 bits in each of four channels, 8192 bytes per
        // row.
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
}

void BM_JPEGLoad_ovImage(benchmark::State& state) {
    ov_Image image;
    for (auto _ : state) {
        if (!image.loadJPEGFile(files().jpeg.c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.getPixelBuffer());
    }
}

void BM_JPEGLoad_libjpeg(benchmark::State& state) {
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        FILE* f = std::fopen(files().jpeg.c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // The error manager must be in place before the decompressor is created, since creation
        // can already report errors through it. The standard one ends the program on a fatal
        // error, so no setjmp is used here.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, f);
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        // The output width and component count are set by jpeg_start_decompress; three components
        // would give 2048 * 3 = 6144 bytes per row.
        const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
        pixels.resize(rowBytes * cinfo.output_height);
        // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter of its
        // own and the row address is worked out afresh each time.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + rowBytes * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_JPEGSave_ovImage(benchmark::State& state) {
    const std::string out = files().dir + "/out";
    for (auto _ : state)
        if (!files().picture.saveJPEGFile(out.c_str(), 90)) state.SkipWithError("save failed");
}

void BM_JPEGSave_libjpeg(benchmark::State& state) {
    const std::string out = files().dir + "/out";
    std::vector<unsigned char> rgb(static_cast<size_t>(kSize) * kSize * 3);
    // JCS_RGB takes three bytes per pixel, so alpha is dropped before the timing: pixel 2 is
    // copied from bytes 8 to 10 to bytes 6 to 8.
    for (size_t i = 0, n = static_cast<size_t>(kSize) * kSize; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = files().rgba[4 * i + c];
    std::vector<JSAMPROW> rows(kSize);
    for (int r = 0; r < kSize; ++r) rows[r] = rgb.data() + static_cast<size_t>(r) * kSize * 3;
    for (auto _ : state) {
        FILE* f = std::fopen(out.c_str(), "wb");
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, f);
        cinfo.image_width = kSize;
        cinfo.image_height = kSize;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; they also load quantization
        // tables, so the quality has to be set afterwards.
        jpeg_set_defaults(&cinfo);
        // The same quality that BM_JPEGSave_ovImage passes, so both do comparable work.
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        // All rows go in one call, which works because the stdio destination writes its buffer out
        // and does not suspend.
        jpeg_write_scanlines(&cinfo, rows.data(), kSize);
        // Writes out the remaining compressed data, so it must come before the file is closed.
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
    }
}

void BM_BMPLoad_ovImage(benchmark::State& state) {
    ov_Image image;
    for (auto _ : state) {
        if (!image.loadBMPFile(files().bmp.c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.getPixelBuffer());
    }
    // Counts the 54 header bytes plus four bytes per pixel, 16777270 in total, the same figure as
    // in the read-only case, so their throughputs can be compared.
    state.SetBytesProcessed(state.iterations() * (54 + static_cast<int64_t>(kSize) * kSize * 4));
}

// Reading the file's bytes only: the floor for any BMP reader.
void BM_BMPLoad_freadOnly(benchmark::State& state) {
    std::vector<unsigned char> bytes(54 + static_cast<size_t>(kSize) * kSize * 4);
    for (auto _ : state) {
        FILE* f = std::fopen(files().bmp.c_str(), "rb");
        const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // Using the byte count keeps the read's result from being discarded by the optimizer.
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

}  // namespace

// Registered in pairs, so that by default our time and its baseline appear next to each other in
// the report.
BENCHMARK(BM_PNGLoad_ovImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGLoad_libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGSave_ovImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGSave_libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JPEGLoad_ovImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JPEGLoad_libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JPEGSave_ovImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JPEGSave_libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BMPLoad_ovImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BMPLoad_freadOnly)->Unit(benchmark::kMillisecond);
