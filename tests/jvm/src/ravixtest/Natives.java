package ravixtest;

// Native methods whose bodies are guest functions of libdynreg_arm32.so: most bound by
// their Java_ exports, the ret* family and first/third by the guest's RegisterNatives.
public final class Natives {
    native int noArgs();
    static native long staticLongInt(long a, int b);
    native long intLong(int a, long b);
    static native float tenFloats(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7,
                                  float a8, float a9);
    static native double sevenIntsNineFloats(int i0, int i1, int i2, int i3, int i4, int i5, int i6, float f0,
                                             float f1, float f2, float f3, float f4, float f5, float f6, float f7,
                                             float f8);
    static native int fiftyNine(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
                                int b0, int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8, int b9,
                                int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8, int c9,
                                int d0, int d1, int d2, int d3, int d4, int d5, int d6, int d7, int d8, int d9,
                                int e0, int e1, int e2, int e3, int e4, int e5, int e6, int e7, int e8, int e9,
                                int f0, int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8);
    static native int sixty(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
                            int b0, int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8, int b9,
                            int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8, int c9,
                            int d0, int d1, int d2, int d3, int d4, int d5, int d6, int d7, int d8, int d9,
                            int e0, int e1, int e2, int e3, int e4, int e5, int e6, int e7, int e8, int e9,
                            int f0, int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8, int f9);
    static native String narrow(boolean z, byte b, char c, short s);
    static native String greet(String name);
    static native Object same(Object o);
    static native boolean isNull(Object o);
    static native Object nothing();
    static native Object badHandle();
    static native void fail(String message);
    static native int failNew();
    static native int callback(int x);
    static native int threadId();
    static native String guestThreadIds();
    static native int over(int x);
    static native int over(long x);
    static native int onLoadResult(int i);
    static native long mixed(long a, double d, Object o);
    static native int inc(int x);

    static native boolean retZ(int raw);
    static native byte retB(int raw);
    static native char retC(int raw);
    static native short retS(int raw);
    static native int retI(int raw);
    static native float retF(int bits);
    static native long retJ(long raw);
    static native double retD(long bits);
    static native void retV(int x);
    static native int first(int x);
    static native int third(int x);

    static int twice(int x) {
        return 2 * x;
    }

    // Called by a guest-created thread through JNI: the native it calls runs on that thread.
    static int fromGuestThread() {
        return threadId();
    }
}
