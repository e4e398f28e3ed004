#!/usr/bin/env bash
# The layer check passes on the repository and on a tree whose includes
# point downwards, and fails, naming the line, on each kind of wrong include.
set -uo pipefail
CHECK="$1"
REPO="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

expect() {  # expect <pass|fail> <name> <root> [text the output must hold]
    local want="$1" name="$2" root="$3" text="${4:-}" out rc
    out="$("$CHECK" "$root" 2>&1)"
    rc=$?
    if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -eq 0 ]; }; then
        echo "FAIL $name: expected $want, exit $rc"
        echo "$out"
        failed=1
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: output lacks '$text'"
        echo "$out"
        failed=1
    else
        echo "ok   $name"
    fi
}

# tree <name>: a small sound tree; the cases add one wrong line to a copy.
tree() {
    local t="$work/$1"
    mkdir -p "$t/engine/base" "$t/engine/math" "$t/engine/shape" "$t/engine/render" "$t/tests/math"
    printf '#pragma once\n' >"$t/engine/base/ov_Base.h"
    printf '#include "base/ov_Base.h"\n#include <vector>\n' >"$t/engine/math/ov_M.h"
    printf '#include "math/ov_M.h"\n#include "shape/ov_S.h"\n' >"$t/engine/shape/ov_S.cpp"
    printf '#pragma once\n' >"$t/engine/shape/ov_S.h"
    printf '#include <GL/gl.h>\n#include <FL/Fl.H>\n#include "shape/ov_S.h"\n' >"$t/engine/render/ov_R.cpp"
    printf '#include "math/ov_M.h"\n' >"$t/tests/math/m_test.cpp"
    echo "$t"
}

expect pass repository "$REPO"
expect pass sound-tree "$(tree sound)"

t="$(tree upward)"
printf '#include "render/ov_R.h"\n' >>"$t/engine/math/ov_M.h"
expect fail upward-include "$t" "engine/math/ov_M.h:3: includes render/ from the lower layer math/"

t="$(tree sideways)"
printf '  #  include "shape/ov_S.h"\n' >>"$t/engine/math/ov_M.h"
expect fail spaced-upward-include "$t" "engine/math/ov_M.h:3"

for header in '<GL/gl.h>' '<GL/glu.h>' '<GL/glew.h>' '<FL/Fl.H>' '<X11/Xlib.h>'; do
    t="$(tree "platform-$RANDOM")"
    printf '#include %s\n' "$header" >>"$t/engine/shape/ov_S.cpp"
    expect fail "platform-header $header in shape" "$t" "platform header outside engine/render/"
done

t="$(tree core-test)"
printf '#include <FL/Fl.H>\n' >>"$t/tests/math/m_test.cpp"
expect fail platform-header-in-core-test "$t" "tests/math/m_test.cpp:2"

t="$(tree unknown)"
mkdir -p "$t/engine/extra" && printf '\n' >"$t/engine/extra/x.h"
expect fail unknown-folder "$t" "engine/extra is not a known layer"

exit $failed
