#!/bin/sh
# Drives the launcher's wallet sync self-test against fake-services' store:
#   wallet-sync-driver.sh BASE OUTDIR
# BASE is the URL fake-services printed, OUTDIR the launcher's --mock-shots folder. Approves the
# device sign-in once the launcher has written its code, then, once it is ready, changes the
# wallet twice (the second reason holds characters a file name cannot) and ends the test when
# the picture of the last change is there. Each wait gives up after 60 seconds (exit 1).
set -u
base=$1
out=$2

wait_for() {
    waited=0
    while ! ls $1 >/dev/null 2>&1; do
        waited=$((waited + 1))
        if [ "$waited" -gt 600 ]; then
            echo "driver: gave up waiting for $1" >&2
            exit 1
        fi
        sleep 0.1
    done
}

control() {
    curl -sf -X POST -H 'Content-Type: application/json' --data "${2:-}" \
        "$base/_control/store/$1" >/dev/null || { echo "driver: $1 failed" >&2; exit 1; }
}

wait_for "$out/launcher-code.txt"
if [ ! -s "$out/launcher-code.txt" ]; then
    echo "driver: the code file is empty" >&2
    exit 1
fi
control approve
wait_for "$out/launcher-ready.txt"
control wallet '{"coins":1300,"plus":{"active":false},"owned":["cape-moon"],"why":"purchase"}'
wait_for "$out/L*-wallet-purchase-1300.png"
control wallet '{"coins":1500,"plus":{"active":true,"plan":"monthly"},"owned":["cape-moon","wings"],"why":"gift/../from friend"}'
wait_for "$out/L*-wallet-gift-..-from-friend-1500.png"
touch "$out/end.txt"
