package ravixtest;

// Loops of native calls for the round-trip benchmark: the guest natives of Natives
// against the same functions as plain host JNI natives (HostNatives).
public final class DynregBench {
    public static int guestInc(int n) {
        int x = 0;
        for (int i = 0; i < n; ++i)
            x = Natives.inc(x);
        return x;
    }

    public static int hostInc(int n) {
        int x = 0;
        for (int i = 0; i < n; ++i)
            x = HostNatives.inc(x);
        return x;
    }

    private static final Object token = new Object();

    public static long guestMixed(int n) {
        long x = 0;
        for (int i = 0; i < n; ++i)
            x = Natives.mixed(x, 1.5, token);
        return x;
    }

    public static long hostMixed(int n) {
        long x = 0;
        for (int i = 0; i < n; ++i)
            x = HostNatives.mixed(x, 1.5, token);
        return x;
    }
}
