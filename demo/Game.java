package demo;

// The demo "game": its native methods exist only as 32-bit ARM code in
// libdemo_arm32.so. Loading libravixstub.so starts the runtime, which loads that
// library, runs its JNI_OnLoad and binds its Java_ exports to these methods.
public final class Game {
    static native int score(int level, int lives, boolean bonus);
    static native long shuffle(long seed, int rounds);
    static native double pathLength(int points, double dx, float dy);
    static native String describe(String player, int score);
    static native int sumOfSquares(int n);
    static native double orbit(int steps, int laps, double radius);
    static native int mix(int a, int b);  // bound by the guest's RegisterNatives
    native String greet();

    private final String player;

    Game(String player) {
        this.player = player;
    }

    String name() {
        return player;
    }

    static int square(int x) {
        return x * x;
    }

    // What the guest's orbit computes, in Java.
    static double orbitInJava(int steps, int laps, double radius) {
        int n = steps / laps;
        double step = 2 * Math.PI / n, length = 0;
        for (int i = 0; i < n; ++i) {
            double dx = radius * (Math.cos(step * (i + 1)) - Math.cos(step * i));
            double dy = radius * (Math.sin(step * (i + 1)) - Math.sin(step * i));
            length += Math.sqrt(Math.pow(dx, 2) + Math.pow(dy, 2));
        }
        return Math.floor(length * 1e6) / 1e6 + steps % laps;
    }

    public static void main(String[] args) throws java.io.IOException {
        System.load(args[0] + "/libravixstub.so");
        Game game = new Game("Ada");
        int score = score(7, 3, true);
        System.out.println("guest score(7, 3, true)          = " + score);
        System.out.println("guest shuffle(42, 1000)          = " + shuffle(42L, 1000));
        System.out.println("guest pathLength(100, 1.0, 0.5f) = " + pathLength(100, 1.0, 0.5f));
        System.out.println("guest describe(\"Ada\", score)     = " + describe(game.name(), score));
        System.out.println("guest sumOfSquares(10)           = " + sumOfSquares(10) + " (Java square() called back 10 times)");
        System.out.println("guest mix(0x12, 0x34)            = 0x" + Integer.toHexString(mix(0x12, 0x34)));
        System.out.println("guest greet()                    = " + game.greet());
        System.out.println("guest orbit(1000, 3, 2.0)        = " + orbit(1000, 3, 2.0));

        long x = 42L;
        for (int i = 0; i < 1000; ++i)
            x = x * 6364136223846793005L + 1442695040888963407L;
        boolean right = score == 8250 && shuffle(42L, 1000) == x && sumOfSquares(10) == 385
                && mix(0x12, 0x34) == 0x1234 && describe("Ada", 1).equals("player Ada scored 1")
                && game.greet().equals("hello from 32-bit ARM, Ada!")
                && Math.abs(orbit(1000, 3, 2.0) - orbitInJava(1000, 3, 2.0)) < 2e-6;
        right &= Frame.render(args[0]);
        System.out.println(right ? "demo: all results as expected" : "demo: WRONG RESULTS");
        System.exit(right ? 0 : 1);
    }
}
