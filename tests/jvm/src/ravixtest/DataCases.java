package ravixtest;

import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.nio.ByteBuffer;
import java.util.Arrays;

// The guest's field, array, string, reference, monitor, exception, class, direct-buffer,
// critical-array and refused-argument cases (guest code in tests/guest/jni/jni_data.c and
// jni_objects.c). Failures go to JniSuite.
final class DataCases {
    private DataCases() {}

    private static void expect(boolean ok, String what) {
        JniSuite.expect(ok, what);
    }

    private static void expectEq(long want, long got, String what) {
        JniSuite.expectEq(want, got, what);
    }

    private static long call(String symbol, Object ref, int... args) {
        return Guest.call(symbol, ref, args);
    }

    // For guest functions with a 32-bit result: r0 alone.
    private static int call32(String symbol, Object ref, int... args) {
        return (int) Guest.call(symbol, ref, args);
    }

    // Field types in the guest's order, with the value Java stores, the registers the
    // guest must read for it, the raw words the guest then sets and the value that must
    // arrive.
    private static final class FieldCase {
        final String name;
        final Object stored;
        final long raw;
        final long set;
        final Object arrives;

        FieldCase(String name, Object stored, long raw, long set, Object arrives) {
            this.name = name;
            this.stored = stored;
            this.raw = raw;
            this.set = set;
            this.arrives = arrives;
        }
    }

    private static final FieldCase[] FIELDS = {
        new FieldCase("l", "ravix-field", 1L << 32 | 11, 1, "set by guest"),
        new FieldCase("z", true, 1, 0x100, false),
        new FieldCase("b", (byte) -1, 0xFFFFFFFFL, 0x17F, (byte) 0x7F),
        new FieldCase("c", (char) 0xFFFF, 0xFFFF, 0x12345, (char) 0x2345),
        new FieldCase("s", (short) -2, 0xFFFFFFFEL, 0x18000, (short) -32768),
        new FieldCase("i", 0x80000001, 0x80000001L, 0xDEADBEEFL, 0xDEADBEEF),
        new FieldCase("j", 0x0000000100000005L, 0x0000000100000005L, 0x8000000000000001L, 0x8000000000000001L),
        new FieldCase("f", 1.0f, 0x3F800000L, 0x40490FDBL, Float.intBitsToFloat(0x40490FDB)),
        new FieldCase("d", 1.0, 0x3FF0000000000000L, 0xC004000000000000L, -2.5),
    };

    static void fields() throws Exception {
        Data data = new Data();
        for (int isStatic = 0; isStatic < 2; isStatic++) {
            for (int f = 0; f < FIELDS.length; f++) {
                FieldCase c = FIELDS[f];
                Field field = Data.class.getDeclaredField(isStatic == 1 ? "s" + c.name : c.name);
                String what = (isStatic == 1 ? "static field " : "field ") + field.getName();
                field.set(data, c.stored);
                expectEq(c.raw, call("t_field_get", data, f, isStatic), "Get of " + what);
                expectEq(0, call32("t_field_set", data, f, isStatic, (int) c.set, (int) (c.set >>> 32)), "Set of " + what);
                expect(c.arrives.equals(field.get(data)), "Set of " + what + ": got " + field.get(data));
            }
            // An object field set to null, and read back as no handle.
            expectEq(0, call32("t_field_set", data, 0, isStatic, 0, 0), "Set of a null object field");
            expectEq(0, call("t_field_get", data, 0, isStatic), "Get of a null object field");
        }
        expectEq(0x1F, call32("t_invalid_field_ids", data), "invalid field ids and a null direct buffer");
    }

    private static final String TYPES = "ZBCSIJFD";

    // A 5-element array of primitive type p with values v, v+1, ... (booleans alternate).
    private static Object array(int p, int v) {
        Class<?>[] types = {boolean.class, byte.class, char.class, short.class, int.class, long.class, float.class, double.class};
        Object a = Array.newInstance(types[p], 5);
        for (int i = 0; i < 5; i++)
            Array.set(a, i, value(p, v + i));
        return a;
    }

    private static Object value(int p, long v) {
        switch (p) {
            case 0: return (v & 1) != 0;
            case 1: return (byte) v;
            case 2: return (char) v;
            case 3: return (short) v;
            case 4: return (int) v;
            case 5: return v;
            case 6: return (float) v;
            default: return (double) v;
        }
    }

    // a with elements [from, to) bumped by n as the guest bumps them.
    private static Object bumped(int p, Object a, int from, int to, int n) {
        Object r = Array.newInstance(a.getClass().getComponentType(), 5);
        for (int i = 0; i < 5; i++) {
            Object e = Array.get(a, i);
            int k = i >= from && i < to ? n : 0;
            Object v;
            if (p == 0)
                v = ((Boolean) e) ^ (k % 2 == 1);
            else if (p == 2)
                v = (char) ((Character) e + k);
            else if (p == 6)
                v = (Float) e + k;
            else if (p == 7)
                v = (Double) e + k;
            else
                v = value(p, ((Number) e).longValue() + k);
            Array.set(r, i, v);
        }
        return r;
    }

    private static boolean same(Object a, Object b) {
        return Arrays.deepEquals(new Object[] {a}, new Object[] {b});
    }

    static void arrays() {
        // Release modes: 0 and 7 copy back once, JNI_COMMIT (after which the guest bumps
        // again and releases with 0) twice, JNI_ABORT never.
        int[][] modes = {{0, 1}, {1, 2}, {2, 0}, {7, 1}};
        for (int p = 0; p < 8; p++) {
            for (int[] m : modes) {
                Object a = array(p, 40);
                Object want = bumped(p, a, 0, 5, m[1]);
                expectEq(1, call32("t_array_elements", a, p, m[0]), TYPES.charAt(p) + " elements, isCopy");
                expect(same(want, a), TYPES.charAt(p) + " elements released with mode " + m[0]);
            }
            Object a = array(p, 90);
            Object want = bumped(p, a, 1, 4, 1);
            expectEq(0, call32("t_array_region", a, p, 1, 3), TYPES.charAt(p) + " region");
            expect(same(want, a), TYPES.charAt(p) + " region [1, 4) bumped");
            Object before = array(p, 90);
            Object untouched = array(p, 90);
            boolean caught = false;
            try {
                call32("t_array_region", before, p, 4, 2);
            } catch (ArrayIndexOutOfBoundsException e) {
                caught = true;
            }
            expect(caught, TYPES.charAt(p) + " region out of range: ArrayIndexOutOfBoundsException in Java");
            expect(same(untouched, before), TYPES.charAt(p) + " region out of range leaves the array");
        }
        Object[] out = new Object[9];
        expectEq(0xF, call32("t_new_arrays", out), "new arrays");
        for (int p = 0; p < 8; p++) {
            Object want = Array.newInstance(array(p, 0).getClass().getComponentType(), 3);
            for (int i = 0; i < 3; i++)
                Array.set(want, i, value(p, i + 1));
            expect(same(want, out[p]), "New" + TYPES.charAt(p) + "Array with its region set");
        }
        expect(out[8] instanceof String[] && Arrays.equals((String[]) out[8], new String[] {"y", "x"}),
               "NewObjectArray, Get/SetObjectArrayElement: " + Arrays.deepToString(new Object[] {out[8]}));
    }

    private static int modifiedUtf8Length(String s) {
        int n = 0;
        for (char ch : s.toCharArray())
            n += ch != 0 && ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
        return n;
    }

    static void strings() {
        for (String s : new String[] {"Gr\u00fc\u00dfe, \u4e16\u754c \ud83d\ude00!", "abc\u0000def", "h\u00e9t\u00e9"}) {
            Object[] io = {s, null, null, null, null};
            long r = call("t_strings", io);
            expectEq(s.length(), (int) r, "GetStringLength of " + s);
            expectEq(modifiedUtf8Length(s), (r >>> 32) & 0xFFFF, "GetStringUTFLength of " + s);
            expectEq(7, r >>> 48, "string copies: UTF length, UTF-16 terminator, isCopy");
            expect(s.equals(io[1]), "UTF round trip of " + s + ": " + io[1]);
            expect(s.equals(io[2]), "UTF-16 round trip of " + s + ": " + io[2]);
            expect(s.substring(1, 4).equals(io[3]), "GetStringRegion of " + s + ": " + io[3]);
            expect(s.substring(1, 4).equals(io[4]), "GetStringUTFRegion of " + s + ": " + io[4]);
        }
    }

    static void references() {
        int weak = (int) call32("t_weak_make", null);
        for (int i = 0; i < 3; i++)
            System.gc();
        expect("weak ref".equals(Guest.object(weak)), "a weak global handle keeps its object");
        expectEq(0x3F, call32("t_weak_check", null, weak), "weak global handle");
        expect(Guest.object(weak) == null, "DeleteWeakGlobalRef releases the handle");
    }

    static void monitors() {
        expectEq(0x1F, call32("t_monitor", new Object()), "MonitorEnter excludes a second guest thread");
    }

    static void exceptions() {
        String message = null;
        try {
            call32("t_throw_new", null);
        } catch (IllegalArgumentException e) {
            message = e.getMessage();
        }
        expect("thrown by guest: gr\u00fc\u00dfe".equals(message), "ThrowNew caught in Java: " + message);
        RuntimeException thrown = new RuntimeException("given to the guest");
        Throwable caught = null;
        try {
            call32("t_throw", thrown);
        } catch (RuntimeException e) {
            caught = e;
        }
        expect(caught == thrown, "Throw caught in Java");
        expectEq(0xF, call32("t_exception_functions", null), "ExceptionCheck, ExceptionOccurred, ExceptionDescribe");
    }

    static void classes() {
        expectEq(0xFF, call32("t_classes", new TargetSub()), "GetObjectClass, GetSuperclass, IsInstanceOf, IsAssignableFrom, AllocObject");
    }

    static void buffers() {
        Object[] out = new Object[2];
        expectEq(7, call32("t_buffer_new", out), "NewDirectByteBuffer over guest memory");
        ByteBuffer guest = (ByteBuffer) out[0];
        boolean ok = guest.isDirect() && guest.capacity() == 16;
        for (int i = 0; i < 16; i++)
            ok &= guest.get(i) == i;
        expect(ok, "guest memory read from Java");
        guest.put(3, (byte) 99);
        expectEq(99, call32("t_buffer_memory", null, 3), "a Java write to guest memory seen by the guest");
        expectEq(8, ((ByteBuffer) out[1]).capacity(), "capacity cut to its low word");

        ByteBuffer direct = ByteBuffer.allocateDirect(64);
        for (int i = 0; i < 64; i++)
            direct.put(i, (byte) i);
        expect(Guest.bufferAddress(direct) > 0xFFFFFFFFL, "the Java direct buffer lies above 4 GB");
        expectEq(0xF, call32("t_buffer_write", direct), "guest writes to a Java direct buffer");
        expectEq(0xA0, direct.get(0) & 0xFF, "first guest write back in Java");
        expectEq(0xA1, direct.get(1) & 0xFF, "write after a second GetDirectBufferAddress back in Java");
        direct.put(5, (byte) 55);
        expectEq(55, call32("t_buffer_peek", direct, 5), "Java's later write seen in the next native call");
    }

    static void critical() {
        Object[] io = new Object[3];
        expectEq(7, call32("t_critical", io), "critical arrays");
        expect(Arrays.equals((int[]) io[0], new int[] {10, 20, 3}), "critical int array: " + Arrays.toString((int[]) io[0]));
        expect(Arrays.equals((double[]) io[1], new double[3]), "JNI_ABORT leaves the double array");
        expect(Arrays.equals((byte[]) io[2], new byte[] {0, 0, 7}), "critical byte array released with 0");
    }

    static void nulls() {
        expectEq((1 << 29) - 1, call32("t_null_arguments", new Data()), "null handles and names refused with NullPointerException");
    }
}
