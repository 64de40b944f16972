#!/usr/bin/env bash
# Makes every picture the headless host shows of the sample art and of both
# programs' screens, from a fixed set of input scripts, with the programs of
# one build; with two builds, makes both sets and compares them byte for byte,
# and two pictures whose bytes differ by their dots (an RGB and a palette PNG
# of the same dots are the same), with png-dots from either build's BIN_DIR.
#
#   tools/compare-shots.sh BIN_DIR OUT_DIR            # one set into OUT_DIR
#   tools/compare-shots.sh BIN_DIR_A BIN_DIR_B OUT    # OUT/a, OUT/b, then diff
#
# Besides the PNG files each run leaves its standard error and exit status,
# and joinform's APPLY.TXT, so a change in timing or in a file shows too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

make_set() {
    local bin=$1 out=$2
    rm -rf "$out"
    mkdir -p "$out"
    local scripts=$out/scripts art=$out/art
    mkdir -p "$scripts" "$art"
    cp "$here"/art/* "$art"/
    # A long file of its own, so that pictures are taken in the middle of a
    # busy viewing, where the clock's counting of polls decides what shows.
    mkdir -p "$out/busy"
    python3 - "$out/busy/BUSY.ANS" <<'PY'
import random, sys
r = random.Random(1994)
out = bytearray()
while len(out) < 600000:
    out += b"\x1b[%d;%dm" % (30 + r.randrange(8), 40 + r.randrange(8))
    out += bytes([r.choice([176, 177, 178, 219, 220, 223, 32, 65, 97])]) * (1 + r.randrange(20))
    if r.randrange(6) == 0:
        out += b"\r\n"
open(sys.argv[1], "wb").write(bytes(out))
PY

    # ansiview: the menu, every listed file in each of the four modes (a
    # picture in the middle of the viewing and one at its end), the fade.
    local n=0
    for mode in 0 1 2 3; do
        for pick in 0 1 2 3 4 5; do
            n=$((n + 1))
            {
                echo "shot menu-$n.png"
                for _ in $(seq 1 "$mode"); do echo "key s"; done
                for _ in $(seq 1 "$pick"); do echo "key Down"; done
                echo "shot chosen-$n.png"
                echo "key Enter"
                echo "wait 3"
                echo "shot middle-$n.png"
                echo "wait 400"
                echo "shot end-$n.png"
                echo "key Space"
                echo "shot back-$n.png"
                echo "key Esc"
            } > "$scripts/view-$n.txt"
        done
    done
    # The long file in each mode: pictures while it is read, paused, stopped.
    for mode in 0 1 2 3; do
        {
            for _ in $(seq 1 "$mode"); do echo "key s"; done
            echo "key Enter"
            echo "shot busy-$mode-a.png"
            echo "shot busy-$mode-b.png"
            echo "key x"
            echo "shot busy-$mode-paused.png"
            echo "key Esc"
            echo "shot busy-$mode-stopped.png"
            echo "key Esc"
        } > "$scripts/view-busy-$mode.txt"
    done
    # A viewing paused and stopped, the LIT list, the extension field.
    cat > "$scripts/view-pause.txt" <<'S'
key Down Down Enter
wait 2
key p
shot paused.png
key Esc
shot stopped.png
key l
shot lit.png
key e
type AN
key Enter
shot typed.png
click 100 300
shot clicked.png
key Esc
S
    for s in "$scripts"/view-*.txt; do
        local name where=$art
        name=$(basename "$s" .txt)
        case $name in view-busy-*) where=$out/busy ;; esac
        (cd "$where" && set +e
         VANTO_HOST=headless VANTO_SCRIPT="$s" "$bin/ansiview" > "$out/$name.stdout" 2> "$out/$name.stderr"
         echo $? > "$out/$name.status")
    done
    mv "$art"/*.png "$out/busy"/*.png "$out"/ 2>/dev/null || true
    rm -rf "$out/busy"

    # joinform: the reveal, the menu, the information screen, a whole
    # application and its closing screen, EXIT.
    local form=$out/form
    mkdir -p "$form"
    cat > "$scripts/join-all.txt" <<'S'
shot j-title.png
key Space
shot j-ticked.png
key Down Down Space
shot j-menu.png
key Down Down Down
shot j-moved.png
key Enter
shot j-info.png
key Enter
key Down
key Enter
shot j-general.png
type Someone
key Enter
type Somewhere
key Down Up Left Home End Backspace Delete
shot j-typed.png
click 320 440
shot j-clicked.png
S
    for _ in $(seq 1 30); do echo "key Enter" >> "$scripts/join-all.txt"; done
    echo "shot j-after.png" >> "$scripts/join-all.txt"
    for _ in $(seq 1 30); do echo "key Enter" >> "$scripts/join-all.txt"; done
    echo "shot j-closing.png" >> "$scripts/join-all.txt"
    echo "key Enter" >> "$scripts/join-all.txt"
    echo "shot j-back.png" >> "$scripts/join-all.txt"
    (cd "$form" && set +e
     VANTO_HOST=headless VANTO_SCRIPT="$scripts/join-all.txt" "$bin/joinform" > "$out/join-all.stdout" 2> "$out/join-all.stderr"
     echo $? > "$out/join-all.status")
    (cd "$form" && set +e
     VANTO_HOST=headless VANTO_MOUSE=none VANTO_SCRIPT="$scripts/join-all.txt" "$bin/joinform" > "$out/join-nomouse.stdout" 2> "$out/join-nomouse.stderr"
     echo $? > "$out/join-nomouse.status")
    mv "$form"/*.png "$out"/ 2>/dev/null || true
    cp "$form"/APPLY.* "$out"/ 2>/dev/null || true
    rm -rf "$art" "$form"
}

if [ $# -eq 2 ]; then
    make_set "$(cd "$1" && pwd)" "$2"
    exit 0
fi
if [ $# -ne 3 ]; then
    echo "usage: $0 BIN_DIR OUT_DIR | BIN_DIR_A BIN_DIR_B OUT_DIR" >&2
    exit 2
fi
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
make_set "$a" "$3/a"
make_set "$b" "$3/b"
pictures=$(find "$3/a" -name '*.png' | wc -l)
dots=""
for tool in "$b/png-dots" "$a/png-dots"; do
    [ -x "$tool" ] && { dots=$tool; break; }
done
# Every file the same byte for byte, but a picture may be encoded otherwise.
same=yes encoded=0
while read -r line; do
    case $line in
        "Files "*" and "*" differ")
            file=${line#Files "$3/a/"}
            file=${file%% and *}
            if [ "${file%.png}" != "$file" ] && [ -n "$dots" ] && "$dots" "$3/a/$file" "$3/b/$file"; then
                encoded=$((encoded + 1))
            else
                echo "$file differs" >&2
                same=no
            fi ;;
        *) echo "$line" >&2; same=no ;;
    esac
done < <(diff -rq "$3/a" "$3/b" || true)
if [ $same = yes ]; then
    echo "same: $pictures pictures ($encoded of them the same dots encoded otherwise), every status, message and file"
else
    [ -z "$dots" ] && echo "(no png-dots in either build to compare pictures by their dots)" >&2
    echo "DIFFERENT" >&2
    exit 1
fi
