// Decoding a 1080 x 1920 picture (a portrait phone screen) as PNG and as JPEG through the loader,
// beside the bare library calls on the same bytes, so the loader's own cost shows. Encoding PNG
// is measured too: that is what saving a screenshot costs.

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/media/picture_file.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Smooth gradients, rings, a few flat panels like a user interface's, and a little grain: neither
// trivially compressible nor noise.
std::shared_ptr<bb::Texture> ScreenLikePicture() {
  auto texture = bb::Texture::Create(kWidth, kHeight, "screen");
  // A fixed seed makes every call draw the same picture, so file sizes and times can be compared
  // between runs.
  std::uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Unsigned arithmetic wraps modulo 2^32 by definition. Only the top three bits are used, 0
      // to 7, so the noise runs from -4 to 3; the low bits of such a generator repeat quickly.
      grain = grain * 1664525u + 1013904223u;
      const int noise = static_cast<int>(grain >> 29) - 4;
      // Rings around (540, 800), about 145 pixels from crest to crest (2 pi times 23), swinging 40
      // either way.
      const double ring = std::sin(std::hypot(x - 540.0, y - 800.0) / 23.0) * 40.0;
      int r = static_cast<int>(x * 200.0 / kWidth + ring) + noise;
      int g = static_cast<int>(y * 180.0 / kHeight + 40 - ring / 2) + noise;
      int b = static_cast<int>(120 + ring) + noise;
      // Bands are 240 rows high and one in three is a panel: rows 240-479, 960-1199 and 1680-1919.
      // The grain is overwritten too, which leaves them exactly flat.
      if ((y / 240) % 3 == 1 && x > 80 && x < 1000) r = g = b = 236;  // a panel
      // Red can drop below zero near the left edge, where a ring takes up to 40 from a small
      // gradient; a bare cast would turn -10 into 246.
      const auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      texture->SetPixel(x, y, {clamp(r), clamp(g), clamp(b), 255});
    }
  return texture;
}

struct Pictures {
  std::vector<std::uint8_t> png;
  std::vector<std::uint8_t> jpeg;
};

// Both files come from one picture and are encoded once, at the first call. The decode benchmarks
// call this before their timed loop, which keeps encoding out of the results.
const Pictures& Samples() {
  static const Pictures pictures = [] {
    const auto texture = ScreenLikePicture();
    Pictures p;
    p.png = bb::EncodePng(*texture).bytes;
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The null pointer lets TurboJPEG allocate the output, which is why tjFree must release it
    // after the copy. Pitch 0 means rows follow each other without padding.
    if (tjCompress2(tj, texture->data().data(), kWidth, 0, kHeight, TJPF_RGBA, &jpeg, &size, TJSAMP_420, 90, 0) != 0)
      throw std::runtime_error("JPEG encoding failed");
    p.jpeg.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return p;
  }();
  return pictures;
}

// Call it after the loop, when the iteration count is final. The rate divides by the measured
// time: 100 iterations in 2 s give 207.36 / 2 = 103.68 MP/s.
void Report(benchmark::State& state, std::size_t fileBytes) {
  state.counters["MP/s"] = benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
  state.counters["file_KiB"] = static_cast<double>(fileBytes) / 1024.0;
}

void BM_LoaderDecodePng(benchmark::State& state) {
  const auto& png = Samples().png;
  for (auto _ : state) {
    auto result = bb::DecodePicture(png, "bench.png");
    if (!result.ok()) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.texture);
  }
  Report(state, png.size());
}

void BM_LoaderDecodeJpeg(benchmark::State& state) {
  const auto& jpeg = Samples().jpeg;
  for (auto _ : state) {
    auto result = bb::DecodePicture(jpeg, "bench.jpg");
    if (!result.ok()) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.texture);
  }
  Report(state, jpeg.size());
}

// libpng on its own: its simplified API straight into an RGBA buffer.
void BM_LibpngAlone(benchmark::State& state) {
  const auto& png = Samples().png;
  // The cast makes the product a size_t: 8,294,400 bytes. Allocating before the loop leaves only
  // decoding to be timed.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) state.SkipWithError("begin failed");
    // Set between the two calls: begin fills in the file's own format, and finish converts to the
    // one it finds here.
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError("finish failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  Report(state, png.size());
}

// TurboJPEG on its own, with a handle kept across decodes.
void BM_TurboJpegAlone(benchmark::State& state) {
  const auto& jpeg = Samples().jpeg;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
  tjhandle tj = tjInitDecompress();
  for (auto _ : state) {
    if (tjDecompress2(tj, jpeg.data(), jpeg.size(), pixels.data(), kWidth, 0, kHeight, TJPF_RGBA, 0) != 0)
      state.SkipWithError(tjGetErrorStr2(tj));
    benchmark::DoNotOptimize(pixels.data());
  }
  tjDestroy(tj);
  Report(state, jpeg.size());
}

void BM_EncodePng(benchmark::State& state) {
  const auto texture = ScreenLikePicture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto encoded = bb::EncodePng(*texture);
    bytes = encoded.bytes.size();
    benchmark::DoNotOptimize(encoded.bytes.data());
  }
  Report(state, bytes);
}

BENCHMARK(BM_LoaderDecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderDecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace
