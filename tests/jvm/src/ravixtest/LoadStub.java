package ravixtest;

// Loads each path given on the command line with System.load, in order, and reports
// whether the load succeeded (a JNI_OnLoad that returns -1 makes it fail).
public final class LoadStub {
    public static void main(String[] args) {
        for (String path : args) {
            try {
                System.load(path);
                System.out.println("LoadStub: loaded " + path);
            } catch (UnsatisfiedLinkError e) {
                System.out.println("LoadStub: refused " + path);
            }
        }
    }
}
