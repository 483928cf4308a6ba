package plxfix;

// The first class of the runtime's class-loader probe. Defined only by the tests' own
// class loader, it loads the test runtime so that the boot's look-ups go through it.
public final class Fix {
    private static native void registerTestNatives(Class<?> guest);

    public static void boot(String library, Class<?> guest) {
        System.load(library);
        registerTestNatives(guest);
    }
}
