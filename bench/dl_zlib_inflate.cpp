// Inflate of a 1 MB stream in 1 KB output chunks: guest code driving its z_stream record
// through the zlib handlers (host shadow stream, fields copied in and out on every call)
// against the host's zlib on a host z_stream directly. bytes_per_second is output bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "hle_support.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

// This is both the length of the plain data and the value the guest function must return, so a
// guest inflate that stops early shows up as a mismatch.
constexpr std::uint32_t size = 1 << 20;
constexpr std::uint32_t chunk = 1024;

struct Sample {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> packed;
};

// Builds the input once and shares it, so both benchmarks inflate the same bytes. The generator's
// fixed seed gives the same data on every run.
const Sample& sample() {
    static const Sample s = [] {
        Sample r;
        std::mt19937 gen(9);
        r.data.resize(size);
        // One draw in seven or so becomes a space and the rest letters from 'a' to 'l', a small
        // alphabet that compresses without being trivial.
        for (auto& b : r.data)
            b = (gen() % 7 == 0) ? ' ' : static_cast<std::uint8_t>('a' + gen() % 12);
        // n goes in as the capacity, zlib's worst case for this size, and comes back as the packed
        // length; the second resize drops the unused tail.
        uLongf n = compressBound(size);
        r.packed.resize(n);
        compress2(r.packed.data(), &n, r.data.data(), size, 6);
        r.packed.resize(n);
        return r;
    }();
    return s;
}

GuestAddr guest_inflate_function() {
    static const GuestAddr fn = [] {
        test_hle_init();
        const Module& m = load_guest_test_library("dl/libdlbench_arm32.so", "libdlbench.so");
        return module_lookup_symbol(m, "bench_inflate_all");
    }();
    return fn;
}

void BM_Inflate_Guest(benchmark::State& state) {
    const GuestAddr fn = guest_inflate_function();
    if (fn == 0) {
        state.SkipWithError("libdlbench did not load");
        return;
    }
    const Sample& s = sample();
    const GuestAddr in = guest_malloc(static_cast<std::uint32_t>(s.packed.size()));
    const GuestAddr out = guest_malloc(size);
    // A guest address is also a host address here, so widening it to a pointer is enough to fill
    // guest memory.
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(in)), s.packed.data(), s.packed.size());
    const std::uint32_t args[5] = {in, static_cast<std::uint32_t>(s.packed.size()), out, size, chunk};
    for (auto _ : state) {
        if (static_cast<std::uint32_t>(call_guest(fn, args, 5)) != size) {
            state.SkipWithError("guest inflate failed");
            break;
        }
    }
    // Checked after the timed loop so that the comparison costs nothing in the result; it sees the
    // output of the last call.
    if (std::memcmp(reinterpret_cast<void*>(static_cast<std::uintptr_t>(out)), s.data.data(), size) != 0)
        state.SkipWithError("guest output differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    guest_free(in);
    guest_free(out);
}

void BM_Inflate_Native(benchmark::State& state) {
    const Sample& s = sample();
    std::vector<std::uint8_t> out(size);
    for (auto _ : state) {
        // Zeroing the record leaves the allocator fields null, which makes inflateInit use zlib's
        // default allocator.
        z_stream z{};
        z.next_in = const_cast<Bytef*>(s.packed.data());
        z.avail_in = static_cast<uInt>(s.packed.size());
        inflateInit(&z);
        int r = Z_OK;
        while (r == Z_OK) {
            // Output resumes at total_out with at most one chunk of room. After three full chunks
            // total_out is 3072, so the next call writes bytes 3072 to 4095. The loop ends at the
            // first result other than Z_OK, which is Z_STREAM_END for a complete stream.
            const std::uint32_t room = size - static_cast<std::uint32_t>(z.total_out);
            z.next_out = out.data() + z.total_out;
            z.avail_out = room < chunk ? room : chunk;
            r = inflate(&z, Z_NO_FLUSH);
        }
        inflateEnd(&z);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

BENCHMARK(BM_Inflate_Guest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Inflate_Native)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // UseRealTime adds "/real_time" to the reported names, so the pairs must carry that suffix to
    // be found.
    reporter.print_ratios({{"BM_Inflate_Guest/real_time", "BM_Inflate_Native/real_time"}});
    return 0;
}
