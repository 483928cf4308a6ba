package hidden;

// A class that only a test class loader can see: found by guest code only through the
// class loader that the runtime captured at boot.
public final class Secret {
    public static int value() {
        return 4242;
    }
}
