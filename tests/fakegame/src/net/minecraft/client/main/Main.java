package net.minecraft.client.main;

/** The plain game's main class, in the fake game's client jar. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) throws Exception {
        halvoran.fakegame.FakeGame.run(Main.class.getName(), args);
    }
}
