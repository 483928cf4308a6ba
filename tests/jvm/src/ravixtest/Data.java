package ravixtest;

// The Java side of the guest's field, array, monitor and critical-array cases: one field
// of each of the nine types, instance and static, and the helpers the guest calls.
public class Data {
    String l;
    boolean z;
    byte b;
    char c;
    short s;
    int i;
    long j;
    float f;
    double d;

    static String sl;
    static boolean sz;
    static byte sb;
    static char sc;
    static short ss;
    static int si;
    static long sj;
    static float sf;
    static double sd;

    private static volatile Thread contender;

    // The second guest thread of the monitor case announces itself.
    static void contend() {
        contender = Thread.currentThread();
    }

    // Waits until the announced thread is blocked on lock's monitor, which the calling
    // thread holds; false after 60 s.
    static boolean awaitBlocked(Object lock) throws InterruptedException {
        if (!Thread.holdsLock(lock))
            return false;
        long deadline = System.currentTimeMillis() + 60000;
        while (System.currentTimeMillis() < deadline) {
            Thread t = contender;
            if (t != null && t.getState() == Thread.State.BLOCKED)
                return true;
            Thread.sleep(1);
        }
        return false;
    }

    static void gc() {
        System.gc();
    }
}
