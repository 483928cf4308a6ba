package ravixtest;

// Loads the test runtime from the application class loader and binds ravixtest.Guest.
public final class Boot {
    private static native void registerTestNatives(Class<?> guest);

    public static void boot(String library) {
        System.load(library);
        registerTestNatives(Guest.class);
    }
}
