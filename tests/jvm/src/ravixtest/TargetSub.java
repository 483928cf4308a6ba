package ravixtest;

// Overrides every instance case method with another salt: a virtual call reaches these,
// a non-virtual call through Target does not.
public final class TargetSub extends Target {
    @Override
    public void iV(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        lastVoid = subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m));
    }

    @Override
    public boolean iZ(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toZ(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public byte iB(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toB(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public char iC(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toC(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public short iS(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toS(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public int iI(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toI(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public long iJ(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toJ(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public float iF(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toF(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public double iD(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toD(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }

    @Override
    public String iL(int a, long b, int c, double d, float f, boolean z, byte y, char ch, short s, String str, long g, int h, float k, double m) {
        return toL(subSalt(mix(a, b, c, d, f, z, y, ch, s, str, g, h, k, m)));
    }
}
