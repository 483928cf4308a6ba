package ravixtest;

// The Java side of the guest's method-call cases. Every case method takes the arguments
// (int, long, int, double, float, boolean, byte, char, short, String, long, int, float,
// double), mixes them into one long and returns it converted to its result type;
// instance methods of TargetSub and static methods salt the mix differently, so that a
// call that reaches the wrong method shows.
public class Target {
    // The guest's argument values (the same constants as the guest code's).
    static final int A = -7;
    static final long B = 0x123456789ABCDEF0L;
    static final int C = 0x7FFFFFFF;
    static final double D = -2.5e-300;
    static final float F = 3.25f;
    static final boolean Z = true;
    static final byte Y = -3;
    static final char CH = (char) 0xFFFE;
    static final short S = -12345;
    static final String STR = "ravix";
    static final long G = -0x0102030405060708L;
    static final int H = 42;
    static final float K = -0.0625f;
    static final double M = 1.0e300;

    static volatile long lastVoid;

    private final long value;

    public Target() {
        value = 0;
    }

    public Target(int h, long g, float k, double m, String s) {
        value = h * 31L + g * 17 + Float.floatToRawIntBits(k) * 13L + Double.doubleToRawLongBits(m) * 7 + s.hashCode();
    }

    public Target(boolean fail) {
        throw new IllegalStateException("constructor boom from Java");
    }

    public long value() {
        return value;
    }

    static long mix(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return a * 31L + b * 17 + c * 13L + Double.doubleToRawLongBits(d) * 7 + Float.floatToRawIntBits(f) * 5L
            + (z ? 3 : 0) + y * 11L + ch * 19L + s * 23L + str.hashCode() * 29L + g * 37 + h * 41L
            + Float.floatToRawIntBits(k) * 43L + Double.doubleToRawLongBits(m) * 47;
    }

    static long mixed() {
        return mix(A, B, C, D, F, Z, Y, CH, S, STR, G, H, K, M);
    }

    // The salts of the three kinds of case method.
    static long instanceSalt(long v) {
        return v;
    }

    static long subSalt(long v) {
        return v * 31 + 7;
    }

    static long staticSalt(long v) {
        return v ^ 0x5A5A5A5A5A5AL;
    }

    static boolean toZ(long v) {
        return ((v >>> 3) & 1) != 0;
    }

    static byte toB(long v) {
        return (byte) v;
    }

    static char toC(long v) {
        return (char) v;
    }

    static short toS(long v) {
        return (short) v;
    }

    static int toI(long v) {
        return (int) v;
    }

    static long toJ(long v) {
        return v;
    }

    static float toF(long v) {
        return (float) (v % 100003) / 7.0f;
    }

    static double toD(long v) {
        return v / 3.0;
    }

    static String toL(long v) {
        return "s" + v;
    }

    // What the guest reports for an object result.
    public static long digest(Object o) {
        return o == null ? -1 : o.hashCode() * 1000003L + o.toString().length();
    }

    public void iV(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        lastVoid = instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m));
    }

    public boolean iZ(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toZ(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public byte iB(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toB(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public char iC(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toC(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public short iS(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toS(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public int iI(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toI(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public long iJ(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toJ(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public float iF(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toF(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public double iD(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toD(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public String iL(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toL(instanceSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static void sV(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        lastVoid = staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m));
    }

    public static boolean sZ(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toZ(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static byte sB(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toB(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static char sC(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toC(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static short sS(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toS(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static int sI(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toI(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static long sJ(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toJ(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static float sF(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toF(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static double sD(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toD(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static String sL(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toL(staticSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    public static int boom(int v) {
        throw new IllegalStateException("boom from Java " + v);
    }

    public static String text(int v) {
        return "v" + v;
    }

    public static int isNull(Object o) {
        return o == null ? 1 : 0;
    }

    // Runs t_nested_inner in a nested frame: bit 0 its result handle is gone after it,
    // bit 1 exactly one frame (the caller's) is open again.
    public static int reenter() {
        long h = Guest.call("t_nested_inner", null, new int[0]);
        int bits = Guest.object((int) h) == null ? 1 : 0;
        return bits | (Guest.frameDepth() == 1 ? 2 : 0);
    }

    // What guest thread index reported through started: its pthread id, and the Java
    // thread it is attached as.
    public static final int[] startedIds = new int[16];
    public static final Thread[] startedThreads = new Thread[16];

    public static void started(int index, int id) {
        startedIds[index] = id;
        startedThreads[index] = Thread.currentThread();
    }

    public static String tag(int thread, int i) {
        return "t" + thread + ":" + i;
    }

    public static boolean check(String s, int thread, int i) {
        return s.equals(tag(thread, i));
    }

    // Denormal results: IEEE arithmetic keeps them.
    public static double tiny(double a, double b) {
        return a * b;
    }

    public static float tinyf(float a, float b) {
        return a * b;
    }

    public static int inc(int v) {
        return v + 1;
    }
}
