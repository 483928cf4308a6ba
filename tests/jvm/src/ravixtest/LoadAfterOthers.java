package ravixtest;

// Loads libraries first, as a game's process has loaded many before the runtime (each
// may take some of the process's static TLS): a dozen of the JDK's, then each path on
// the command line in order, the last being the loader stub; then calls a guest native.
public final class LoadAfterOthers {
    public static void main(String[] args) {
        String dir = System.getProperty("java.home") + "/lib/";
        for (String name : new String[] {"net", "nio", "zip", "management", "management_ext", "prefs", "attach",
                                         "extnet", "j2pkcs11", "rmi", "verify", "jaas"})
            System.load(dir + "lib" + name + ".so");
        for (String path : args)
            System.load(path);
        System.out.println("LoadAfterOthers: inc(41) = " + Natives.inc(41));
    }
}
