package halvoran.fakegame;

import java.io.File;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Stands in for the game in the launcher's tests: reports how it was started, one "FAKEGAME" line
 * per fact ("FAKEGAME name=value"), then ends the way its extra arguments ask.
 *
 * Extra arguments: "--fake-exit N" ends with exit code N (default 0); "--fake-sleep-ms N" waits
 * N milliseconds before the last line. The access token is never printed, only its SHA-256.
 */
public final class FakeGame {
    private FakeGame() {
    }

    public static void run(String mainClass, String[] args) throws Exception {
        PrintStream out = System.out;
        out.println("FAKEGAME main=" + mainClass);
        out.println("FAKEGAME addMods=" + System.getProperty("fabric.addMods", ""));
        reportClasspath(out);

        String token = valueAfter(args, "--accessToken");
        out.println("FAKEGAME args=" + shownArguments(args, token));
        out.println("FAKEGAME token-sha256=" + sha256(token));
        String gameDir = valueAfter(args, "--gameDir");
        out.println("FAKEGAME gameDir=" + gameDir);
        String natives = System.getProperty("java.library.path", "");
        out.println("FAKEGAME natives=" + natives);
        out.println("FAKEGAME natives-listing=" + String.join(",", listing(new File(natives))));
        out.println("FAKEGAME mods-listing="
                + String.join(",", listing(new File(gameDir, "mods"))));
        out.print("FAKEGAME windows line end\r\n");
        out.flush();

        long sleepMs = Long.parseLong(valueAfter(args, "--fake-sleep-ms", "0"));
        if (sleepMs > 0) {
            out.println("FAKEGAME sleeping");
            out.flush();
            Thread.sleep(sleepMs);
        }
        out.print("FAKEGAME last line without end");
        out.flush();
        System.exit(Integer.parseInt(valueAfter(args, "--fake-exit", "0")));
    }

    private static void reportClasspath(PrintStream out) {
        String[] entries = System.getProperty("java.class.path", "").split(File.pathSeparator, -1);
        int missing = 0;
        for (String entry : entries) {
            if (!new File(entry).exists()) {
                out.println("FAKEGAME classpath-missing " + entry);
                ++missing;
            }
        }
        out.println("FAKEGAME classpath entries=" + entries.length + " missing=" + missing);
    }

    private static String valueAfter(String[] args, String option) {
        return valueAfter(args, option, "");
    }

    private static String valueAfter(String[] args, String option, String fallback) {
        for (int i = 0; i + 1 < args.length; ++i) {
            if (args[i].equals(option))
                return args[i + 1];
        }
        return fallback;
    }

    // Each argument in brackets, so empty ones and their bounds show.
    private static String shownArguments(String[] args, String token) {
        StringBuilder shown = new StringBuilder();
        for (String arg : args) {
            if (shown.length() > 0)
                shown.append(' ');
            shown.append('[').append(token.isEmpty() ? arg : arg.replace(token, "<token>"))
                    .append(']');
        }
        return shown.toString();
    }

    private static String sha256(String text) throws Exception {
        byte[] digest = MessageDigest.getInstance("SHA-256")
                .digest(text.getBytes(StandardCharsets.UTF_8));
        StringBuilder hex = new StringBuilder();
        for (byte b : digest)
            hex.append(String.format("%02x", b));
        return hex.toString();
    }

    // Paths of the files below folder, relative to it with "/", sorted.
    private static List<String> listing(File folder) {
        List<String> files = new ArrayList<>();
        collect(folder, "", files);
        Collections.sort(files);
        return files;
    }

    private static void collect(File folder, String prefix, List<String> files) {
        File[] entries = folder.listFiles();
        if (entries == null)
            return;
        for (File entry : entries) {
            if (entry.isDirectory())
                collect(entry, prefix + entry.getName() + "/", files);
            else
                files.add(prefix + entry.getName());
        }
    }
}
