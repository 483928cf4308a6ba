// The OpenGL ES bridge: ns per forwarded call (glColor4f, glVertexPointer) from guest code
// against the same host call made directly, and one frame's 1 MB vertex-buffer upload
// through glMapBufferOES / write / glUnmapBufferOES against glBufferSubData of the same
// bytes (guest, and host for scale). time_per_op is one call or one frame.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "runtime/runtime.h"
#include "offscreen_gl.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

// Calls per iteration in both the guest and the host loops; per_op divides by it to get the time
// of one call.
constexpr std::uint32_t call_reps = 1000;
constexpr std::uint32_t frame_bytes = 1 << 20;

struct Setup {
    Module* module = nullptr;
    GuestAddr array = 0;    // a small vertex array
    GuestAddr bytes = 0;    // frame_bytes of guest memory for glBufferSubData
    GLuint buffer = 0;      // frame_bytes, bound to GL_ARRAY_BUFFER
};

// Runs once, on first use. The GL context must be current before the buffer calls, and both the
// context and the GL_ARRAY_BUFFER binding are left in place for every benchmark that follows.
Setup& setup() {
    static Setup s = [] {
        Setup r;
        test_heap_init();
        runtime_hle_init();
        r.module = elf_load(guest_library_path("glesbench").c_str(), "libglesbench.so");
        // A null module doubles as the sign that there is no context, so guest_run skips in either
        // case.
        if (offscreen_gl_make_current(64, 64) != 0)
            r.module = nullptr;
        r.array = guest_malloc(64);
        r.bytes = guest_malloc(frame_bytes);
        glGenBuffers(1, &r.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, r.buffer);
        // The null pointer reserves storage without filling it. Its size must stay at least
        // frame_bytes, because each upload covers that many bytes from offset 0.
        glBufferData(GL_ARRAY_BUFFER, frame_bytes, nullptr, GL_DYNAMIC_DRAW);
        return r;
    }();
    return s;
}

// Turns iterations into time per operation: 2000 iterations of 1000 calls in 20 ms give 10 ns. The
// frame benchmarks pass 1, so their figure is the time of a whole frame.
void per_op(benchmark::State& state, double ops_per_iteration) {
    state.counters["time_per_op"] = benchmark::Counter(static_cast<double>(state.iterations()) * ops_per_iteration,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Calls the named guest function with args as its 32-bit arguments, in order. ops is how many
// operations one such call performs, and must agree with the count given in args.
void guest_run(benchmark::State& state, const char* fn, std::vector<std::uint32_t> args, double ops) {
    Setup& s = setup();
    const GuestAddr f = s.module ? module_lookup_symbol(*s.module, fn) : 0;
    if (f == 0) {
        state.SkipWithError("no guest function or no context");
        return;
    }
    call_guest(f, args.data(), static_cast<int>(args.size()));   // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args.data(), static_cast<int>(args.size())));
    per_op(state, ops);
    // Asked once after the timed loop, so the query does not add to the result. GL keeps an error
    // until it is read, so one left by an earlier host benchmark would be reported here too.
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("GL error");
}

void BM_GuestColor4f(benchmark::State& state) { guest_run(state, "bench_color4f", {call_reps}, call_reps); }

void BM_HostColor4f(benchmark::State& state) {
    // Called only for its effect: it makes the GL context current when this benchmark is the first
    // to run.
    setup();
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < call_reps; ++i) {
            glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
            benchmark::ClobberMemory();
        }
    }
    per_op(state, call_reps);
}

void BM_GuestVertexPointer(benchmark::State& state) {
    guest_run(state, "bench_vertex_pointer", {setup().array, call_reps}, call_reps);
}

void BM_HostVertexPointer(benchmark::State& state) {
    // The same guest array as in the guest benchmark, widened to a host pointer, so both sides
    // pass the same address.
    const void* array = reinterpret_cast<const void*>(std::uintptr_t{setup().array});
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < call_reps; ++i) {
            // Two floats take 8 bytes, so the stride describes tightly packed vertices. With a
            // buffer bound to GL_ARRAY_BUFFER, GL takes the pointer as an offset into that buffer;
            // no draw follows, so only the cost of the call is measured.
            glVertexPointer(2, GL_FLOAT, 8, array);
            benchmark::ClobberMemory();
        }
    }
    per_op(state, call_reps);
}

void BM_GuestMapFrame1MB(benchmark::State& state) { guest_run(state, "bench_map_frame", {frame_bytes, 0x5A}, 1); }

void BM_GuestSubDataFrame1MB(benchmark::State& state) {
    guest_run(state, "bench_sub_data_frame", {setup().bytes, frame_bytes, 0x5A}, 1);
}

void BM_HostSubDataFrame1MB(benchmark::State& state) {
    Setup& s = setup();
    void* bytes = reinterpret_cast<void*>(std::uintptr_t{s.bytes});
    for (auto _ : state) {
        // The fill is inside the timed loop on purpose: a frame here means producing the bytes and
        // uploading them.
        std::memset(bytes, 0x5A, frame_bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, frame_bytes, bytes);
        benchmark::ClobberMemory();
    }
    per_op(state, 1);
}

BENCHMARK(BM_GuestColor4f);
BENCHMARK(BM_HostColor4f);
BENCHMARK(BM_GuestVertexPointer);
BENCHMARK(BM_HostVertexPointer);
BENCHMARK(BM_GuestMapFrame1MB);
BENCHMARK(BM_GuestSubDataFrame1MB);
BENCHMARK(BM_HostSubDataFrame1MB);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The first two pairs and the last set guest against host. The third compares two guest paths,
    // mapping the buffer against glBufferSubData.
    reporter.print_ratios({{"BM_GuestColor4f", "BM_HostColor4f"},
                           {"BM_GuestVertexPointer", "BM_HostVertexPointer"},
                           {"BM_GuestMapFrame1MB", "BM_GuestSubDataFrame1MB"},
                           {"BM_GuestSubDataFrame1MB", "BM_HostSubDataFrame1MB"}});
    benchmark::Shutdown();
    return 0;
}
