package demo;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

// The demo's picture: the guest's native draw() renders a frame with the OpenGL ES 1.x
// bridge into the context that this thread made current; Java reads it back, writes it
// as a PNG and checks a few pixels.
final class Frame {
    static final int WIDTH = 128, HEIGHT = 96;

    static native int draw(int width, int height);

    // A pixel to check, in GL coordinates (origin bottom left), and its expected colour.
    private record Probe(String name, int x, int y, int rgb, int tolerance) {}

    private static final Probe[] probes = {
        new Probe("background", 2, 2, 0x1A3366, 2),
        new Probe("triangle", 32, 24, 0x555555, 6),
        new Probe("texture white", 78, 14, 0xFFFFFF, 0),
        new Probe("texture orange", 90, 14, 0xFF8000, 0),
        new Probe("vbo", 64, 76, 0xFFFF00, 0),
    };

    private static boolean near(int got, int want, int tolerance) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (Math.abs((got >> shift & 0xFF) - (want >> shift & 0xFF)) > tolerance)
                return false;
        return true;
    }

    // Draws, writes dir/frame.png and prints its path and the pixel check.
    static boolean render(String dir) throws IOException {
        System.setProperty("java.awt.headless", "true");
        System.load(dir + "/libdemogl.so");
        if (!GlContext.makeCurrent(WIDTH, HEIGHT)) {
            System.out.println("demo: no OpenGL ES context");
            return false;
        }
        int error = draw(WIDTH, HEIGHT);
        int[] argb = GlContext.readArgb(WIDTH, HEIGHT);
        BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, WIDTH, HEIGHT, argb, 0, WIDTH);
        File file = new File(dir, "frame.png");
        ImageIO.write(image, "png", file);
        System.out.println("demo: guest frame written to " + file.getAbsolutePath());

        boolean right = error == 0;
        StringBuilder line = new StringBuilder("demo: pixels");
        for (Probe p : probes) {
            int got = argb[(HEIGHT - 1 - p.y) * WIDTH + p.x] & 0xFFFFFF;
            boolean ok = near(got, p.rgb, p.tolerance);
            right &= ok;
            line.append(String.format(" %s=%06x%s", p.name.replace(' ', '-'), got, ok ? "" : "(want " + String.format("%06x", p.rgb) + ")"));
        }
        line.append(error == 0 ? ", glGetError 0" : ", draw answered " + error);
        line.append(right ? ": as expected" : ": WRONG");
        System.out.println(line);
        return right;
    }
}
