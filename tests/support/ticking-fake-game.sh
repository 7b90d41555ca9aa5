#!/bin/sh
# Stands in for the game in the multi-game self-test (HALVORAN_TEST_FAKE_GAME). The launcher runs
# it with the game folder, the player name and the run's natives folder. It says who plays and
# where, then ticks until it is killed.
echo "Setting user: $2"
echo "Game folder: $1"
echo "Natives: $3"
tick=0
while :; do
    tick=$((tick + 1))
    echo "tick $tick"
    sleep 0.2
done
