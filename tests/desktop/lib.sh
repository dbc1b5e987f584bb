# shellcheck shell=bash
# Shared by the window tests: an X server of their own (Xvfb), the game in a
# window, clicks through X's own input path (xdotool) at design points, and
# pictures of the screen as X shows it (xwd).
#   source lib.sh; start_x [WxH]; start_game GAME ARGS...; click X Y; shot FILE.png
set -euo pipefail
work=$(mktemp -d)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game_pid=""
xvfb_pid=""
cleanup() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_x() {  # start_x [WIDTHxHEIGHT]
    exec {xfd}<> <(:)
    Xvfb -displayfd "$xfd" -screen 0 "${1:-1280x1024}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 10 display <&"$xfd" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$display"
}

start_game() {  # start_game GAME ARGS...: output in $work/out.log, the window in $win
    # The CPU renderer (--renderer cpu) unless a test asks for the GPU, and SDL's
    # own software renderer and window framebuffer: the system's OpenGL driver
    # stays out of the test (under Xvfb it is software too), and with it the bytes
    # it leaks as SDL unloads it, which LeakSanitizer can neither name nor
    # suppress in a sanitizer build. A test of the GPU has it and leaves leaks
    # unchecked (every other error of a sanitizer build still ends the game).
    local game=$1 leaks=1
    shift
    case " $* " in
        *" --renderer gl "*) leaks=0 ;;
        *" --renderer "*) ;;
        *) set -- --renderer cpu "$@" ;;
    esac
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks" \
        SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
        "$game" "$@" >"$work/out.log" 2>&1 &
    game_pid=$!
    win=$(xdotool search --sync --name '^fuwarika$' | head -1)
}

wait_for() {  # wait_for PATTERN SECONDS
    for _ in $(seq $(( $2 * 10 ))); do
        grep -q "$1" "$work/out.log" && return 0
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "never saw: $1"; cat "$work/out.log"
    for f in "$work"/*.txt; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    return 1
}

# Where the game's 640x960 picture lies in the window: its left and top edges in
# window pixels and its scale in percent (a --scale 1 window by default).
view_x=0 view_y=0 view_percent=100

click() {  # click X Y: a design point (origin bottom left, whole numbers)
    xdotool mousemove --window "$win" $(( view_x + $1 * view_percent / 100 )) \
        $(( view_y + (960 - $2) * view_percent / 100 )) click 1
}

shot() {  # shot FILE.png: the whole screen as X shows it
    xwd -root -silent >"$work/shot.xwd"
    python3 "$here/xwd2png.py" "$work/shot.xwd" "$1"
}

lit_box() {  # lit_box: "x0 y0 x1 y1" of what is not black on the screen now
    xwd -root -silent >"$work/shot.xwd"
    python3 "$here/xwd2png.py" --box "$work/shot.xwd"
}

game_exits() {  # game_exits SECONDS: the game ended by itself (--frames) with status 0
    for _ in $(seq $(( $1 * 10 ))); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            local rc=0; wait "$game_pid" || rc=$?; game_pid=""
            [ $rc -eq 0 ] || { echo "the game exited with $rc"; cat "$work/out.log"; return 1; }
            return 0
        fi
        sleep 0.1
    done
    echo "the game did not end"; return 1
}
