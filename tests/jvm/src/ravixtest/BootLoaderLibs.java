package ravixtest;

// The loader's guest libraries (ldcore, ldthumb, ldtop, lddiv, ldexidx, ldinit) booted
// from the directory of the test runtime in args[0]: each case calls guest code as a
// plain C function and compares its result with what the C source computes.
public final class BootLoaderLibs {
    private static int failures;

    private static int call(String function, int... args) {
        return (int) Guest.callPlain(function, args);
    }

    private static void expect(String what, long want, long got) {
        if (want == got) {
            System.out.println("BootLoaderLibs: " + what + " = " + Long.toHexString(got));
        } else {
            System.out.println("BootLoaderLibs FAIL: " + what + ": want " + Long.toHexString(want) + " got "
                               + Long.toHexString(got));
            failures++;
        }
    }

    private static void expectTrue(String what, boolean ok) {
        expect(what, 1, ok ? 1 : 0);
    }

    // One call with int arguments and a 32-bit result.
    private record Case(String function, int[] args, int want) {
        String what() {
            StringBuilder b = new StringBuilder(function).append('(');
            for (int i = 0; i < args.length; i++)
                b.append(i == 0 ? "" : ", ").append(args[i]);
            return b.append(')').toString();
        }
    }

    private static Case c(String function, int want, int... args) {
        return new Case(function, args, want);
    }

    // What ldinit's ten initializers leave in sink: init_k adds 0 .. 20000k-1 (mod 2^32).
    private static int initSink() {
        int sink = 0;
        for (int k = 1; k <= 10; k++)
            for (int i = 0; i < 20000 * k; i++)
                sink += i;
        return sink;
    }

    private static void calls() {
        final int big = 0x7FFFFFF0;
        final String greeting = "thumb";
        Case[] cases = {
            c("core_add", 2 + 3, 2, 3),
            c("core_add", big + 0x20, big, 0x20),                 // wraps as in C
            c("core_triple", 5 * 3, 5),                           // local helper, RELATIVE data
            c("core_triple", -41 * 3, -41),
            c("core_init_calls", 2),                              // two functions, a 0 and a -1 entry
            c("core_call_malloc", 0xDEAD0000 + 4),                // ldcore's malloc binds to its own copy
            c("thumb_add3", 1 + 2 + 3, 1, 2, 3),                  // Thumb -> ARM import
            c("thumb_add3", -100 + 7 + big, -100, 7, big),
            c("thumb_read_core_value", 1234),                     // GLOB_DAT data import
            c("thumb_greeting_char", greeting.charAt(0), 0),      // RELATIVE pointer
            c("thumb_greeting_char", greeting.charAt(4), 4),
            c("thumb_call_weak", -1),                             // weak import nobody defines
            c("thumb_weak_address", 0),
            c("thumb_call_shared", 2),                            // own definition first
            c("top_sum", 1 + 2 + 3 + 4, 1, 2, 3, 4),              // ARM -> Thumb -> ARM
            c("top_sum", 1000 - 3000 + 77 + big, 1000, -3000, 77, big),
            c("top_call_shared", 1),                              // ldcore first in load order
            c("init_sink", initSink()),                           // ldinit's initializers ran once each
        };
        for (Case k : cases)
            expect(k.what(), k.want() & 0xFFFFFFFFL, call(k.function(), k.args()) & 0xFFFFFFFFL);
    }

    // lddiv's callers of its own division helpers, in both instruction sets: the boot
    // hooked the helpers to the division handlers (the copies answer 0x700n sentinels).
    private static void divisions() {
        final long big = -(1L << 40) - 5;
        for (String mode : new String[] {"arm_", "thumb_"}) {
            expect(mode + "idiv(-20, 3)", -20 / 3, call(mode + "idiv", -20, 3));
            expect(mode + "imod(-20, 3)", -20 % 3, call(mode + "imod", -20, 3));
            expect(mode + "uidiv(-1, 16)", Integer.divideUnsigned(-1, 16), call(mode + "uidiv", -1, 16));
            expect(mode + "umod(-1, 16)", Integer.remainderUnsigned(-1, 16), call(mode + "umod", -1, 16));
            expect(mode + "idiv(MIN, -1)", Integer.MIN_VALUE, call(mode + "idiv", Integer.MIN_VALUE, -1));
            expect(mode + "idiv(7, 0)", 0, call(mode + "idiv", 7, 0));
            int[] wide = {(int) big, (int) (big >>> 32), 9, 0};
            expect(mode + "ldiv(big, 9)", big / 9, Guest.callPlain(mode + "ldiv", wide));
            expect(mode + "lmod(big, 9)", big % 9, Guest.callPlain(mode + "lmod", wide));
            expect(mode + "uldiv(big, 9)", Long.divideUnsigned(big, 9), Guest.callPlain(mode + "uldiv", wide));
            expect(mode + "ulmod(big, 9)", Long.remainderUnsigned(big, 9), Guest.callPlain(mode + "ulmod", wide));
        }
    }

    // An HLE thunk: SVC #n (n > 0), BX LR.
    private static boolean isThunk(int address) {
        int svc = Guest.word(address);
        return (svc & 0xFF000000) == 0xEF000000 && (svc & 0x00FFFFFF) != 0 && Guest.word(address + 4) == 0xE12FFF1E;
    }

    private static void bindings() {
        int coreMalloc = Guest.symbol("malloc");
        expect("core_malloc_address() is ldcore's malloc", coreMalloc, call("core_malloc_address"));
        int thumbMalloc = call("thumb_malloc_address");
        expectTrue("thumb_malloc_address() is the HLE malloc's thunk", thumbMalloc != coreMalloc && isThunk(thumbMalloc));
        int block = call("thumb_call_malloc");
        expectTrue("thumb_call_malloc() reaches the HLE malloc", block != 0 && block != 0xDEAD0000 + 8);
        expectTrue("thumb_strong_address() is a thunk", isThunk(call("thumb_strong_address")));
        int start = call("exidx_start"), end = call("exidx_end");
        expectTrue("exidx_start() and exidx_end() are two thunks", start != end && isThunk(start) && isThunk(end));
        expect("Thumb bit of thumb_add3", 1, Guest.symbol("thumb_add3") & 1);
        expect("Thumb bit of core_add", 0, Guest.symbol("core_add") & 1);
        expect("Thumb bit of __aeabi_uidivmod", 1, Guest.symbol("__aeabi_uidivmod") & 1);
        expect("no such symbol", 0, Guest.symbol("no_such_symbol_anywhere"));
        expect("core_init_flag", 42, Guest.word(Guest.symbol("core_init_flag")));
        int order = Guest.symbol("core_init_order");
        expect("core_init_order[0]", 1, Guest.word(order));
        expect("core_init_order[1]", 2, Guest.word(order + 4));
        expect("core_init_order[2]", 0, Guest.word(order + 8));
        expect("*core_value_ptr is core_value", Guest.symbol("core_value"), Guest.word(Guest.symbol("core_value_ptr")));
        expect("*thumb_core_value_ptr is core_value", Guest.symbol("core_value"),
               Guest.word(Guest.symbol("thumb_core_value_ptr")));
        expect("**core_private_ptr", 9, Guest.word(Guest.word(Guest.symbol("core_private_ptr"))));
    }

    public static void main(String[] args) {
        Boot.boot(args[0]);
        calls();
        divisions();
        bindings();
        if (failures != 0) {
            System.out.println("BootLoaderLibs: " + failures + " failed");
            System.exit(1);
        }
        System.out.println("BootLoaderLibs: all passed");
    }
}
