package ravixtest;

// The benchmark's host JNI natives, registered by the benchmark program itself.
public final class HostNatives {
    static native int inc(int x);
    static native long mixed(long a, double d, Object o);
}
