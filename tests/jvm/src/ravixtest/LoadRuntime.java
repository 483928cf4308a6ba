package ravixtest;

// Loads the native library named on the command line (a full path) with System.load,
// as the patched package's Java code does, then reports that it returned.
public final class LoadRuntime {
    public static void main(String[] args) {
        System.load(args[0]);
        System.out.println("LoadRuntime: loaded " + args[0]);
    }
}
