package ravixtest;

import demo.GlContext;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.Callable;

// Guest drawing through the OpenGL ES bridge in a real JVM, one table of cases: the Java
// side owns the context (as a game's does), the guest natives (libglescases_arm32.so)
// draw and read pixels back into guest memory. Usage: GlesCases STUB_PATH GL_HELPER_PATH.
public final class GlesCases {
    static native int clearPixel(float r, float g, float b, float a);
    static native int trianglePixel(int x, int y);
    static native int twoBufferPixel(int x, int y);
    static native int texturePixel(int texel);
    static native String glString(int name);
    static native boolean sameStringTwice(int name);
    static native int error(boolean provoke);

    static final int GL_VENDOR = 0x1F00, GL_VERSION = 0x1F02, GL_EXTENSIONS = 0x1F03;
    static final int GL_INVALID_ENUM = 0x0500;

    private record Case(String name, Callable<Object> actual, Object expected) {}

    private static final List<Case> cases = new ArrayList<>();

    private static void check(String name, Object expected, Callable<Object> actual) {
        cases.add(new Case(name, actual, expected));
    }

    // RGBA bytes as glReadPixels stores them, read as a little-endian word.
    static int rgba(int r, int g, int b, int a) {
        return r | g << 8 | b << 16 | a << 24;
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        // Asked before any context exists: no answer, and no answer kept for later.
        String early = glString(GL_VERSION);
        if (!GlContext.makeCurrent(32, 32)) {
            System.out.println("GlesCases: FAILED no context");
            System.exit(1);
        }
        check("glGetString before a context", null, () -> early);
        check("glGetString(GL_VERSION) once there is one", true,
                () -> glString(GL_VERSION).matches("OpenGL ES-CM 1\\.[01].*"));
        check("glGetString(GL_EXTENSIONS) names the framebuffer objects", true,
                () -> glString(GL_EXTENSIONS).contains("GL_OES_framebuffer_object"));
        check("glGetString gives one copy", true, () -> sameStringTwice(GL_VENDOR));
        check("glGetError after an invalid enum", GL_INVALID_ENUM, () -> error(true));
        check("glGetError then", 0, () -> error(false));
        check("clear colour", rgba(255, 0, 51, 153), () -> clearPixel(1.0f, 0.0f, 0.2f, 0.6f));
        check("clear colour, opaque white", rgba(255, 255, 255, 255), () -> clearPixel(1, 1, 1, 1));
        check("client-array triangle, inside", rgba(255, 128, 0, 255), () -> trianglePixel(8, 8));
        check("client-array triangle, outside", rgba(0, 0, 0, 255), () -> trianglePixel(24, 24));
        check("two mapped buffers, the first", rgba(255, 0, 0, 255), () -> twoBufferPixel(4, 16));
        check("two mapped buffers, the second", rgba(0, 0, 255, 255), () -> twoBufferPixel(28, 16));
        int[] texels = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255), rgba(0x99, 0x66, 0x33, 0x80)};
        for (int i = 0; i < 4; ++i) {
            final int texel = i;
            check("texture upload and draw, texel " + i, texels[i], () -> texturePixel(texel));
        }
        check("no error left", 0, () -> error(false));

        int passed = 0, failed = 0;
        for (Case c : cases) {
            Object got;
            try {
                got = c.actual.call();
            } catch (Exception e) {
                got = e;
            }
            if (Objects.equals(got, c.expected)) {
                ++passed;
            } else {
                ++failed;
                System.out.println("GlesCases: FAILED " + c.name + ": got " + show(got) + ", want " + show(c.expected));
            }
        }
        System.out.println("GlesCases: " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private static String show(Object v) {
        return v instanceof Integer i ? String.format("0x%08x", i) : String.valueOf(v);
    }
}
