package ravixtest;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.Callable;

// Java calls of natives backed by guest code, one table of cases in one JVM: argument
// layouts, narrow types, every return letter, references, exceptions, callbacks and
// thread ids. Usage: DynregCases STUB_PATH [fatal]; with "fatal" the last call passes
// 60 ints, which ends the process.
public final class DynregCases {
    private record Case(String name, Callable<Object> actual, Object expected) {}

    private static final List<Case> cases = new ArrayList<>();

    private static void check(String name, Object expected, Callable<Object> actual) {
        cases.add(new Case(name, actual, expected));
    }

    private static Object onThread(Callable<Object> body) throws Exception {
        Object[] out = new Object[1];
        Exception[] error = new Exception[1];
        Thread t = new Thread(() -> {
            try {
                out[0] = body.call();
            } catch (Exception e) {
                error[0] = e;
            }
        });
        t.start();
        t.join();
        if (error[0] != null)
            throw error[0];
        return out[0];
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        final Natives self = new Natives();

        check("no arguments: env and receiver", 7, () -> self.noArgs());
        check("static (long, int)", 3 * 0x100000002L + 7, () -> Natives.staticLongInt(0x100000002L, 7));
        check("instance (int, long) with pad word", 5 * (1L << 40) - 5, () -> self.intLong(-5, 1L << 40));
        check("ten floats, two on the stack", 0.5f * 1 + 1.5f * 2 + 2.5f * 3 + 3.5f * 4 + 4.5f * 5 + 5.5f * 6
                + 6.5f * 7 + 7.5f * 8 + 8.5f * 9 + 9.5f * 10,
                () -> Natives.tenFloats(0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f));
        double mix = 0;
        for (int i = 0; i < 7; ++i)
            mix += (10.0 * (i + 1)) * (i + 1);
        for (int i = 0; i < 9; ++i)
            mix += (0.25 * (i + 1)) * (i + 101);
        check("seven ints then nine floats", mix, () -> Natives.sevenIntsNineFloats(10, 20, 30, 40, 50, 60, 70,
                0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f));
        int weighed = 0;
        for (int i = 0; i < 59; ++i)
            weighed += (100 + i) * (i + 1);
        check("fifty-nine ints", weighed, () -> Natives.fiftyNine(100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129,
                130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149,
                150, 151, 152, 153, 154, 155, 156, 157, 158));
        check("narrow arguments", "z=1 b=ffffffff c=ffff s=ffff8000",
                () -> Natives.narrow(true, (byte) 0xFF, (char) 0xFFFF, (short) 0x8000));
        check("narrow arguments, positive", "z=0 b=7f c=41 s=7fff",
                () -> Natives.narrow(false, (byte) 0x7F, 'A', (short) 0x7FFF));

        check("return Z of 0x100", false, () -> Natives.retZ(0x100));
        check("return Z of 1", true, () -> Natives.retZ(1));
        check("return B of 0xFF", (byte) -1, () -> Natives.retB(0xFF));
        check("return B of 0x180", (byte) -128, () -> Natives.retB(0x180));
        check("return C of 0x1FFFF", (char) 0xFFFF, () -> Natives.retC(0x1FFFF));
        check("return S of 0x18000", (short) -32768, () -> Natives.retS(0x18000));
        check("return I of 0xFFFFFFFF", -1, () -> Natives.retI(0xFFFFFFFF));
        check("return F from bits", 1.5f, () -> Natives.retF(Float.floatToRawIntBits(1.5f)));
        check("return J", 0x0123456789ABCDEFL, () -> Natives.retJ(0x0123456789ABCDEFL));
        check("return D from r1:r0", -2.25, () -> Natives.retD(Double.doubleToRawLongBits(-2.25)));
        check("return V", "done", () -> {
            Natives.retV(1);
            return "done";
        });

        check("object made in the call survives the pop", "hello, dynreg", () -> Natives.greet("dynreg"));
        final Object token = new Object();
        check("argument returned as result", true, () -> Natives.same(token) == token);
        check("null argument is handle 0", true, () -> Natives.isNull(null));
        check("non-null argument", false, () -> Natives.isNull(token));
        check("handle 0 result is null", null, () -> Natives.nothing());
        check("bad handle result is null", null, () -> Natives.badHandle());
        check("exception thrown by the guest", "IllegalStateException: from guest", () -> {
            try {
                Natives.fail("from guest");
                return "no exception";
            } catch (IllegalStateException e) {
                return "IllegalStateException: " + e.getMessage();
            }
        });
        check("exception thrown by the guest with ThrowNew", "UnsupportedOperationException: thrown by the guest",
                () -> {
                    try {
                        return "no exception, result " + Natives.failNew();
                    } catch (UnsupportedOperationException e) {
                        return "UnsupportedOperationException: " + e.getMessage();
                    }
                });
        check("call back into Java", 43, () -> Natives.callback(21));
        check("overload (int)", 1005, () -> Natives.over(5));
        check("overload (long)", 1007, () -> Natives.over(7L));
        check("mixed (long, double, Object)", 10L + 2 + 1, () -> Natives.mixed(10L, 2.5, token));

        check("guest RegisterNatives of nine methods", 0, () -> Natives.onLoadResult(0));
        check("guest RegisterNatives of none", 0, () -> Natives.onLoadResult(1));
        check("guest RegisterNatives, second refused", -1, () -> Natives.onLoadResult(2));
        check("first of three bound", 30, () -> Natives.first(10));
        check("third of three bound", 33, () -> Natives.third(11));
        check("malformed signatures refused", -1, () -> Natives.onLoadResult(3));
        check("negative count refused", -1, () -> Natives.onLoadResult(4));
        check("null method array refused", -1, () -> Natives.onLoadResult(5));
        check("null class refused", -1, () -> Natives.onLoadResult(6));

        check("boot thread id", 1000, () -> Natives.threadId());
        check("new Java thread attaches as 1001", 1001, () -> onThread(() -> Natives.threadId()));
        check("a later Java thread gets 1002 and keeps it", "1002 1002", () -> onThread(
                () -> Natives.threadId() + " " + Natives.threadId()));
        check("guest thread keeps its id through Java", "kept", () -> {
            String text = Natives.guestThreadIds();
            String[] ids = text.split(" ");
            boolean kept = ids.length == 2 && ids[0].equals(ids[1]) && Integer.parseInt(ids[0]) >= 2
                    && Integer.parseInt(ids[0]) < 1000;
            return kept ? "kept" : "ids: " + text;
        });

        int passed = 0, failed = 0;
        for (Case c : cases) {
            Object got;
            try {
                got = c.actual.call();
            } catch (Throwable t) {
                got = "threw " + t;
            }
            if (Objects.equals(got, c.expected)) {
                ++passed;
                System.out.println("case " + c.name + ": ok");
            } else {
                ++failed;
                System.out.println("case " + c.name + ": FAILED, got " + got + ", expected " + c.expected);
            }
        }
        System.out.println("DynregCases: " + passed + " passed, " + failed + " failed");
        System.out.flush();
        if (args.length > 1 && args[1].equals("fatal"))
            Natives.sixty(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                    50, 51, 52, 53, 54, 55, 56, 57, 58, 59);
        System.exit(failed == 0 ? 0 : 1);
    }
}
