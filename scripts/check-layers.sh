#!/usr/bin/env bash
# Checks that the engine's includes point downwards only.
#
# Layers, lowest first: a file in engine/<folder>/ may include headers of its
# own folder and of the folders before it. GL, GLU, GLEW, FLTK and X11
# headers may appear only in engine/render/, app/, tools/ and tests of the
# renderer or the programs. Usage: check-layers.sh [root] (default: the
# repository). Prints every offending line; exits 1 when there is one.
set -uo pipefail

ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
LAYERS=(base math appearance solid shape image model scene fileio render)

rank() {
    local i
    for i in "${!LAYERS[@]}"; do
        if [ "${LAYERS[$i]}" = "$1" ]; then echo "$i"; return; fi
    done
    echo -1
}

# Header names that belong to the windowing and GL libraries.
PLATFORM='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](GL/|FL/|X11/|GLFW/|EGL/|glew\.h|glu\.h)'

failures=0
report() {
    echo "$1"
    failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
    rel="${file#"$ROOT"/}"
    folder="$(echo "$rel" | cut -d/ -f2)"
    own="$(rank "$folder")"
    if [ "$own" -lt 0 ]; then
        report "$rel: engine/$folder is not a known layer"
        continue
    fi
    n=0
    while IFS= read -r line; do
        n=$((n + 1))
        case "$line" in
            *include*) ;;
            *) continue ;;
        esac
        if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([a-z]+)/ ]]; then
            target="${BASH_REMATCH[1]}"
            r="$(rank "$target")"
            if [ "$r" -gt "$own" ]; then
                report "$rel:$n: includes $target/ from the lower layer $folder/"
            fi
        fi
        if [ "$folder" != "render" ] && [[ "$line" =~ $PLATFORM ]]; then
            report "$rel:$n: platform header outside engine/render/: ${line#"${line%%[![:space:]]*}"}"
        fi
    done <"$file"
done < <(find "$ROOT/engine" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# Tests of the GL-free core must not reach the platform either.
for dir in base math appearance solid shape image model scene fileio; do
    [ -d "$ROOT/tests/$dir" ] || continue
    while IFS= read -r -d '' file; do
        if grep -nE "$PLATFORM" "$file" >/dev/null; then
            while IFS= read -r hit; do
                report "${file#"$ROOT"/}:${hit%%:*}: platform header in a test of the core"
            done < <(grep -nE "$PLATFORM" "$file")
        fi
    done < <(find "$ROOT/tests/$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

if [ "$failures" -ne 0 ]; then
    echo "layer check: $failures offending include(s)" >&2
    exit 1
fi
echo "layer check: includes point downwards"
