package ravixtest;

// Boots the runtime given on the command line (a full path; its directory holds the
// hostile guest library), then runs one hostile guest case, which must end the process.
public final class Hostile {
    static native void run(int which);

    public static void main(String[] args) {
        System.load(args[0]);
        System.out.println("Hostile: booted");
        run(Integer.parseInt(args[1]));
        System.out.println("Hostile: not reached");
    }
}
