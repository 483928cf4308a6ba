package ravixtest;

// Guest faults inside a real JVM: guest null-page reads on the JIT before and after the
// JVM's own implicit null checks, then (mode "fault") a guest fault in a memory callback.
public class CpuFaults {
    static native void bind();
    static native int nullReads(int n);
    static native void badWrite();

    static int length(int[] a) {
        return a.length;
    }

    static int javaNullChecks(int rounds) {
        int caught = 0;
        int[] some = new int[3];
        for (int i = 0; i < rounds; i++) {
            try {
                length((i & 1) == 0 ? null : some);
            } catch (NullPointerException e) {
                caught++;
            }
        }
        return caught;
    }

    public static void main(String[] args) {
        System.load(args[0]);
        bind();
        boolean ok = nullReads(2000) == 0;
        ok &= javaNullChecks(200000) == 100000;
        ok &= nullReads(2000) == 0;
        ok &= javaNullChecks(200000) == 100000;
        System.out.println(ok ? "CpuFaults: null reads and Java null checks passed" : "CpuFaults: FAILED");
        if (args.length > 1 && args[1].equals("fault")) {
            badWrite();
            System.out.println("CpuFaults: not reached");
        }
    }
}
