package net.fabricmc.loader.impl.launch.knot;

/** The Fabric loader's main class, in the fake game's loader jar. */
public final class KnotClient {
    private KnotClient() {
    }

    public static void main(String[] args) throws Exception {
        halvoran.fakegame.FakeGame.run(KnotClient.class.getName(), args);
    }
}
