package demo;

// The host side's OpenGL ES 1.x context (libdemogl.so, a host library of the demo and no
// part of the runtime): as a game's Java side does on a device, the host process owns the
// context and makes it current on the thread that then calls the guest's drawing code.
public final class GlContext {
    private GlContext() {}

    // Makes a surfaceless context with a width x height framebuffer current on this thread.
    public static native boolean makeCurrent(int width, int height);
    // The framebuffer as 0xAARRGGBB pixels, top row first.
    public static native int[] readArgb(int width, int height);
}
