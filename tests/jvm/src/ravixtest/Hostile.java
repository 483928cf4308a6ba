package ravixtest;

// Boots the runtime given on the command line (a full path; its directory holds the
// hostile guest library), then runs one guest case: a hostile one, which must end the
// process, or the one that calls nullField from a handler and returns.
public final class Hostile {
    static native void run(int which);

    static Hostile nobody;
    int field;

    // Called by the guest through JNI: the VM's own null check faults inside a handler,
    // and the VM must still get that fault.
    static void nullField() {
        try {
            System.out.println("Hostile: field " + nobody.field);
        } catch (NullPointerException e) {
            System.out.println("Hostile: null check caught");
        }
    }

    public static void main(String[] args) {
        System.load(args[0]);
        System.out.println("Hostile: booted");
        run(Integer.parseInt(args[1]));
        System.out.println("Hostile: returned");
    }
}
