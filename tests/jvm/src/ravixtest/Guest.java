package ravixtest;

// Natives of the test runtime: run guest functions and look into the JNI handle table.
public final class Guest {
    // Runs the guest function named symbol with (JNIEnv*, handle of ref, args...) inside a
    // local frame, as a bound native method runs; returns r0 | r1 << 32.
    public static native long call(String symbol, Object ref, int[] args);
    // Runs the guest function named symbol with args alone as its words (a plain C call);
    // returns r0 | r1 << 32.
    public static native long callPlain(String symbol, int[] args);
    // Address of the first definition of symbol in load order (bit 0 set for Thumb), or 0.
    public static native int symbol(String symbol);
    // The 32-bit guest word at address.
    public static native int word(int address);
    // The object a guest handle stands for now, or null.
    public static native Object object(int handle);
    public static native int handleTableSize();
    public static native int liveHandles();
    public static native int frameDepth();
    // The host address of a direct buffer's memory.
    public static native long bufferAddress(java.nio.Buffer buffer);
}
