// Build-time tool: draws the launcher's icon (a wave under a sun on a round sea-blue
// badge) at 16, 24, 32, 48, 64, 128 and 256 pixels and writes them as 32-bit PNG images
// into one .ico file. Usage: icon_gen <out.ico>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Rgba {
    double r, g, b, a;
};

void put32be(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<unsigned char>(v >> s));
}

void put16le(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32le(Bytes& out, std::uint32_t v) {
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32be(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32be(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Straight-alpha colour of the artwork at (x, y) in [0, 1) x [0, 1).
Rgba artwork(double x, double y) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double radius = std::sqrt(dx * dx + dy * dy);
    if (radius > 0.47)
        return {0, 0, 0, 0};
    Rgba sky{0.13, 0.36, 0.62, 1};
    const double sx = x - 0.66, sy = y - 0.34;
    if (sx * sx + sy * sy < 0.013)
        sky = {0.98, 0.80, 0.30, 1};
    const double wave = 0.56 + 0.06 * std::sin(x * 2 * M_PI * 1.6 + 0.6);
    if (y < wave - 0.035)
        return sky;
    if (y < wave)
        return {0.94, 0.97, 1.0, 1};
    const double depth = (y - wave) / (1 - wave);
    return {0.05, 0.52 - 0.25 * depth, 0.58 - 0.2 * depth, 1};
}

Bytes png_image(int size) {
    constexpr int samples = 4;   // per axis, for smooth edges
    Bytes raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);   // filter: none
        for (int x = 0; x < size; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    Rgba c = artwork((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            const double n = samples * samples;
            const double a = sum.a / n;
            auto channel = [&](double premultiplied) {
                double v = a > 0 ? premultiplied / n / a : 0;
                return static_cast<unsigned char>(std::lround(std::fmin(std::fmax(v, 0), 1) * 255));
            };
            raw.push_back(channel(sum.r));
            raw.push_back(channel(sum.g));
            raw.push_back(channel(sum.b));
            raw.push_back(static_cast<unsigned char>(std::lround(a * 255)));
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packed_size);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32be(header, static_cast<std::uint32_t>(size));
    put32be(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8-bit RGBA, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_gen <out.ico>\n");
        return 2;
    }
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    constexpr int count = sizeof sizes / sizeof sizes[0];
    std::vector<Bytes> images;
    for (int s : sizes) {
        images.push_back(png_image(s));
        if (images.back().empty())
            return 1;
    }
    Bytes ico;
    put16le(ico, 0);       // reserved
    put16le(ico, 1);       // icon
    put16le(ico, count);
    std::uint32_t offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        ico.push_back(static_cast<unsigned char>(sizes[i] == 256 ? 0 : sizes[i]));
        ico.push_back(static_cast<unsigned char>(sizes[i] == 256 ? 0 : sizes[i]));
        ico.push_back(0);   // no palette
        ico.push_back(0);
        put16le(ico, 1);    // planes
        put16le(ico, 32);   // bits per pixel
        put32le(ico, static_cast<std::uint32_t>(images[i].size()));
        put32le(ico, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        ico.insert(ico.end(), image.begin(), image.end());
    FILE* f = std::fopen(argv[1], "wb");
    if (!f)
        return 1;
    bool ok = std::fwrite(ico.data(), 1, ico.size(), f) == ico.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 1;
}
