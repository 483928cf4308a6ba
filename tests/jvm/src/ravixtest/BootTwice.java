package ravixtest;

// Starts the runtime three times: by loading libravix.so (the boot), from inside the boot
// (the guest JNI_OnLoad calls duringBoot, which loads a stub copy on the booting thread),
// and from another thread that loads a second stub copy while the boot is running.
// Usage: BootTwice DIR (holding libravix.so, libravixstub1.so, libravixstub2.so).
public final class BootTwice {
    static String dir;
    static Thread other;

    static void duringBoot() throws InterruptedException {
        other = new Thread(() -> {
            System.load(dir + "/libravixstub2.so");
            System.out.println("BootTwice: other thread's start returned");
        });
        other.start();
        Thread.sleep(500);  // the other thread now waits for the boot
        System.load(dir + "/libravixstub1.so");
        System.out.println("BootTwice: nested start returned");
    }

    public static void main(String[] args) throws InterruptedException {
        dir = args[0];
        System.load(dir + "/libravix.so");
        System.out.println("BootTwice: boot returned");
        other.join();
    }
}
