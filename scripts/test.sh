#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in named
# stages, each saying what it runs. A failing stage fails the run; the stages
# after it still run, so one break never hides another. CI (.ci/run) is this
# command. Which tests a stage runs goes by their CTest labels (tests/README.md),
# so a new test falls into the right stage without an edit here.
#
#   ./scripts/test.sh                  every stage
#   ./scripts/test.sh build-and-test   only the stages named
#
# FUWARIKA_SKIP="sanitize web" leaves stages out (CI=true runs them all);
# FUWARIKA_JOBS sets the parallel jobs (default: every core).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
jobs=${FUWARIKA_JOBS:-$(nproc)}  # several checkouts building at once share the cores
skip=" ${FUWARIKA_SKIP:-} "
[ "${CI:-}" = true ] && skip=" "
only=" $* "
# The sanitizer stage runs the native tests, the online service's among them (it
# reads what strangers send): the browser's and the GPU's run in their own stages
# or builds, the fuzz targets carry their own sanitizers (clang's), and a test
# labelled nosanitize cannot run under them.
sanitize_out='web|browser|gpu|fuzz|nosanitize'
export FUWARIKA_WERROR=ON  # the browser build's warnings are errors too

stages="shellcheck desktop-files build-and-test web sanitize"
for s in "$@"; do
    [[ " $stages " == *" $s "* ]] || { echo "test.sh: no stage '$s' (stages: $stages)" >&2; exit 2; }
done

failed=()
stage() {  # stage NAME WHAT FUNCTION
    local name=$1 what=$2 start=$SECONDS
    if [[ $only != "  " && $only != *" $name "* ]]; then
        return
    fi
    if [[ $skip == *" $name "* ]]; then
        echo "=== stage $name: skipped (FUWARIKA_SKIP)"
        return
    fi
    echo "=== stage $name: $what"
    if "$3"; then
        echo "=== stage $name: passed in $((SECONDS - start)) s"
    else
        echo "=== stage $name: FAILED after $((SECONDS - start)) s"
        failed+=("$name")
    fi
}

# Warnings and errors fail the stage; shellcheck's notes and style hints are the
# author's to weigh (each script still gets them when shellcheck runs on it alone).
lint() {
    git ls-files -z 'scripts/*.sh' 'tests/*.sh' .ci/run | xargs -0 shellcheck --severity=warning
}
desktop_files() {
    desktop-file-validate frontends/desktop/fuwarika.desktop &&
        appstreamcli validate --no-net frontends/desktop/com.tarnvex.fuwarika.metainfo.xml
}
build_and_test() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUWARIKA_SANITIZE=OFF -DFUWARIKA_WERROR=ON &&
        cmake --build build -j "$jobs" &&
        ctest --test-dir build --output-on-failure -j "$jobs" -LE 'web|browser'
}
web() {
    # the browser build is made by build/'s own targets (web_build), so it needs
    # build/ configured even when the stage runs alone
    { [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUWARIKA_WERROR=ON; } &&
        cmake --build build -j "$jobs" &&
        ctest --test-dir build --output-on-failure -j "$jobs" -L 'web|browser'
}
# build-sanitize/ of its own, so build/ never keeps the sanitizers' flags
sanitize() {
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUWARIKA_SANITIZE=ON -DFUWARIKA_BENCH=OFF \
        -DFUWARIKA_WERROR=ON &&
        cmake --build build-sanitize -j "$jobs" &&
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE "$sanitize_out"
}

./scripts/deps.sh || exit 1
stage shellcheck "shellcheck over scripts/ and tests/" lint
stage desktop-files "desktop-file-validate over the menu entry, appstreamcli validate over the metainfo" desktop_files
stage build-and-test "build/ with -Werror, every test but the browser's" build_and_test
stage web "the browser build (build/web, -Werror) and its tests in Chromium" web
stage sanitize "build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer, the native tests" sanitize

if [ ${#failed[@]} -gt 0 ]; then
    echo "=== failed stages: ${failed[*]}"
    exit 1
fi
echo "=== every stage passed"
