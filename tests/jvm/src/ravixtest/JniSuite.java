package ravixtest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;

// The JNI bridge cases, run inside one JVM: args are the test runtime's path, how it is
// loaded (probe: through plxfix.Fix of a class loader over the directory in args[2];
// context: with a context class loader over that directory; none: with no context class
// loader), the directory, then the groups of cases to run.
public final class JniSuite {
    private static int failures;

    static void expect(boolean ok, String what) {
        if (!ok) {
            System.out.println("JniSuite FAIL: " + what);
            failures++;
        }
    }

    static void expectEq(long want, long got, String what) {
        expect(want == got, what + ": want " + Long.toHexString(want) + " got " + Long.toHexString(got));
    }

    private static long call(String symbol, Object ref, int... args) {
        return Guest.call(symbol, ref, args);
    }

    // For guest functions with a 32-bit result: r0 alone.
    private static int call32(String symbol, Object ref, int... args) {
        return (int) Guest.call(symbol, ref, args);
    }

    private static final char[] TYPES = {'V', 'Z', 'B', 'C', 'S', 'I', 'J', 'F', 'D', 'L'};
    private static final String[] FAMILIES = {"Call", "CallNonvirtual", "CallStatic"};
    private static final String[] FORMS = {"", "V", "A"};

    // The registers a guest sees for a salted mix v returned as type t: a 32-bit result
    // zero-extended, 64-bit results whole, an object's digest.
    private static long expectedBits(char t, long v) {
        switch (t) {
            case 'Z': return Target.toZ(v) ? 1 : 0;
            case 'B': return Target.toB(v) & 0xFFFFFFFFL;
            case 'C': return Target.toC(v);
            case 'S': return Target.toS(v) & 0xFFFFFFFFL;
            case 'I': return Target.toI(v) & 0xFFFFFFFFL;
            case 'J': return v;
            case 'F': return Float.floatToRawIntBits(Target.toF(v)) & 0xFFFFFFFFL;
            case 'D': return Double.doubleToRawLongBits(Target.toD(v));
            case 'L': return Target.digest(Target.toL(v));
            default: return 0;
        }
    }

    private static void calls() {
        Target target = new TargetSub();
        long mix = Target.mixed();
        long[] salted = {Target.subSalt(mix), Target.instanceSalt(mix), Target.staticSalt(mix)};
        for (int family = 0; family < 3; family++) {
            for (int type = 0; type < TYPES.length; type++) {
                for (int form = 0; form < 3; form++) {
                    String name = FAMILIES[family] + TYPES[type] + FORMS[form];
                    Target.lastVoid = 0;
                    long got = call("t_call_case", target, family, type, form);
                    if (TYPES[type] == 'V')
                        expectEq(salted[family], Target.lastVoid, name);
                    else
                        expectEq(expectedBits(TYPES[type], salted[family]), got, name);
                }
            }
        }
    }

    private static void objects() {
        long want = new Target(Target.H, Target.G, Target.K, Target.M, Target.STR).value();
        for (int form = 0; form < 3; form++)
            expectEq(want, call("t_new_object", null, form), "NewObject form " + form);
        expectEq(15, call32("t_throwing", null), "throwing method and constructor");
        expectEq(15, call32("t_invalid_ids", null), "invalid method ids");
    }

    private static void handles() {
        long survive = call("t_survive", null);
        expectEq(6, survive >>> 32, "object result usable during its call");
        expect(Guest.object((int) survive) == null, "object result released at frame pop");
        expectEq(7, call32("t_nested_outer", null), "nested frames");
        expectEq(0, Guest.frameDepth(), "no frame open between calls");

        call("t_make_handles", null);
        int size = Guest.handleTableSize();
        int live = Guest.liveHandles();
        for (int i = 0; i < 100000; i++)
            call("t_make_handles", null);
        expectEq(size, Guest.handleTableSize(), "handle table size after 100000 calls");
        expectEq(live, Guest.liveHandles(), "live handles after 100000 calls");

        Object keep = new Object();
        int global = call32("t_global_make", keep);
        expect(Guest.object(global) == keep, "global handle kept after its frame");
        call("t_global_delete", null, global);
        expect(Guest.object(global) == null, "global handle released by DeleteGlobalRef");

        long stale = call("t_stale", keep);
        expectEq(1, stale >>> 32, "global handle reuses the early-freed local index");
        expect(Guest.object((int) stale) == keep, "frame pop leaves the index's new occupant");
        call("t_global_delete", null, (int) stale);
        expectEq(live, Guest.liveHandles(), "live handles after the global cases");

        expectEq(3, call32("t_bad_handles", null), "bad and freed handles reach Java as null");
        expectEq(0xFF, call32("t_vm_functions", null), "JavaVM functions");
    }

    // Guest code starts 8 threads with pthread_create; each attaches through the guest
    // JavaVM, makes 10000 Java calls whose object results it checks, and detaches.
    private static void threads() throws InterruptedException {
        final int count = 8, iterations = 10000;
        int live = Guest.liveHandles();
        int size = Guest.handleTableSize();
        Arrays.fill(Target.startedThreads, null);
        long r = call("t_guest_threads", null, count, iterations);
        expectEq(0, r >>> 32, "guest thread failures (create 1, join 2, attach 4, detach 8, ids 10, lookup 20, count 40)");
        expectEq(0, (int) r, count + " guest threads x " + iterations + " calls: wrong, lost or crossed results");
        expectEq(live, Guest.liveHandles(), "live handles after the guest threads");
        // Each thread holds at most 6 handles at once, whatever the number of calls.
        expect(Guest.handleTableSize() <= size + count * 6, "handle table size after the guest threads: before "
                + size + ", after " + Guest.handleTableSize());
        // The suite's first created threads: pthread ids from 2 on, below the attached ones.
        // The runtime attached each to this JVM as a thread of its own (not a daemon) and
        // detaches it when the thread ends: its Java thread dies, and the JVM can exit (a
        // failure ends it through System.exit, which does not wait for them).
        Set<Thread> seen = new HashSet<>();
        long deadline = System.currentTimeMillis() + 60000;
        for (int i = 0; i < count; i++) {
            expectEq(2 + i, Target.startedIds[i], "pthread id of guest thread " + i);
            Thread t = Target.startedThreads[i];
            if (t == null || t == Thread.currentThread() || t.isDaemon() || !seen.add(t)) {
                expect(false, "guest thread " + i + " attached as a non-daemon Java thread of its own");
                continue;
            }
            t.join(Math.max(1, deadline - System.currentTimeMillis()));
            expect(!t.isAlive(), "Java thread of guest thread " + i + " still attached after it ended");
        }
    }

    private static void floatingPoint() {
        long want = Double.doubleToRawLongBits(Target.tiny(1e-300, 1e-10));
        expect(want != 0, "the Java product is a denormal");
        expectEq(want, call("t_denormal_double", null), "denormal double from Java");
        long wantf = Float.floatToRawIntBits(Target.tinyf(1e-30f, 1e-10f));
        expect(wantf != 0, "the Java float product is a denormal");
        expectEq(wantf, call32("t_denormal_float", null) & 0xFFFFFFFFL, "denormal float from Java");
        expectEq(0x03000000, call32("t_guest_fpscr", null) & 0x0FFFFF00, "guest FPSCR: flush-to-zero, default NaN");
        expectEq(0, call("t_guest_product", null), "guest arithmetic flushes to zero");
        expectEq(0, call("t_guest_product_after_call", null), "guest arithmetic flushes to zero after a handler call");
        expectEq(0, call("t_guest_product_after_call", null), "and on the second run of the same code");
    }

    private static void run(String group) throws Exception {
        switch (group) {
            case "calls": calls(); break;
            case "objects": objects(); break;
            case "handles": handles(); break;
            case "threads": threads(); break;
            case "fp": floatingPoint(); break;
            case "loader": expectEq(4242, call32("t_find_secret", null), "class found through the captured loader"); break;
            case "noloader": expectEq(-1, call32("t_find_secret", null), "class no loader can find"); break;
            case "fields": DataCases.fields(); break;
            case "arrays": DataCases.arrays(); break;
            case "strings": DataCases.strings(); break;
            case "references": DataCases.references(); break;
            case "monitors": DataCases.monitors(); break;
            case "exceptions": DataCases.exceptions(); break;
            case "classes": DataCases.classes(); break;
            case "buffers": DataCases.buffers(); break;
            case "critical": DataCases.critical(); break;
            case "nulls": DataCases.nulls(); break;
            default: expect(false, "unknown group " + group);
        }
        System.out.println("JniSuite: " + group + " done");
    }

    public static void main(String[] args) throws Exception {
        String library = args[0];
        URL[] dir = {new File(args[2]).toURI().toURL()};
        switch (args[1]) {
            case "probe": {
                ClassLoader loader = new URLClassLoader(dir, JniSuite.class.getClassLoader());
                Class<?> fix = Class.forName("plxfix.Fix", true, loader);
                fix.getMethod("boot", String.class, Class.class).invoke(null, library, Guest.class);
                break;
            }
            case "context":
                Thread.currentThread().setContextClassLoader(new URLClassLoader(dir, JniSuite.class.getClassLoader()));
                Boot.boot(library);
                break;
            default:
                Thread.currentThread().setContextClassLoader(null);
                Boot.boot(library);
                break;
        }
        for (int i = 3; i < args.length; i++)
            run(args[i]);
        if (failures != 0) {
            System.out.println("JniSuite: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("JniSuite: all passed");
    }
}
