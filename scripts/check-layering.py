#!/usr/bin/env python3
"""Checks that #include lines follow the project's layering, and that game, UI and effects code
does not reach for the process's current World.

Layers (bottom-up): engine, core, data, services, effects, ui, game; variant sits on core and
may reach three named pieces of the shipped game; app is the composition root that nothing
includes. Every third-party library is reached from exactly one engine module.
Exit 0 when every include is allowed, 1 with one line per violation otherwise.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# Which project layers each layer may include (besides itself).
ORDER = ["core", "data", "services", "effects", "ui", "game"]
ALLOWED = {"engine": set()}
for i, layer in enumerate(ORDER):
    ALLOWED[layer] = {"engine", *ORDER[:i]}
ALLOWED["variant"] = {"engine", "core"}
ALLOWED["app"] = {"engine", *ORDER, "variant"}
for tree in ("tests", "bench", "fuzz"):
    ALLOWED[tree] = {"engine", *ORDER, "variant", "app"}
# The examples show the engine alone.
ALLOWED["examples"] = {"engine"}
PROJECT_LAYERS = {"engine", *ORDER, "variant", "app", "examples"}

# The shipped-game headers that the variant game may use.
VARIANT_EXCEPTIONS = ("services/ads/", "services/analytics/", "effects/TimeCounterColors.h",
                      "effects/small/TimeCounterColors.h")

# Library include prefixes and the one engine module allowed to include each.
LIBRARIES = [
    (re.compile(r"^SDL2?/|^SDL\.h$|^SDL_"), "engine/platform"),
    (re.compile(r"^(GLES[23]?|EGL|GL|KHR)/"), "engine/render"),
    (re.compile(r"^stb/stb_image_write|^stb_image_write"), "engine/render"),
    (re.compile(r"^stb/stb_truetype|^stb_truetype|^fontconfig/"), "engine/ui"),
    (re.compile(r"^(btBulletCollisionCommon|btBulletDynamicsCommon)\.h$|^(BulletCollision|LinearMath|BulletDynamics)/"), "engine/physics"),
    (re.compile(r"^recastnavigation/|^(Recast|Detour\w*|DetourCrowd)\.h$"), "engine/navigation"),
    (re.compile(r"^curl/"), "engine/sdk"),
    (re.compile(r"^nlohmann/"), "engine/json"),
    (re.compile(r"^glm/"), "engine/math"),
]
EXEMPT_FROM_LIBRARY_RULE = ("tests/", "bench/", "fuzz/")

# Game, UI and effects code reaches its world through its objects (component.world()), never
# through the process's current world.
NO_CURRENT_WORLD = ("game/", "ui/", "effects/", "engine/ui/")
CURRENT_WORLD = re.compile(r"\bWorld::(Current|CurrentOrNull|SetCurrent)\b")
# The framework's forms without a world read the current one: there, the forms that take the
# component's world (SingletonComponent's Instance(world()), Timer::time(world())).
CURRENT_WORLD_FORMS = re.compile(r"::Instance\(\)|\bTimer::time\(\)")


def main() -> int:
    faults = []
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        rel = path.relative_to(ROOT).as_posix()
        top = rel.split("/", 1)[0]
        if top not in ALLOWED:
            continue
        for lineno, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            if rel.startswith(NO_CURRENT_WORLD) and CURRENT_WORLD.search(line.split("//", 1)[0]):
                faults.append(f"{rel}:{lineno}: {top}/ code may not use the current World; "
                              "use its component's world()")
            if rel.startswith(NO_CURRENT_WORLD) and CURRENT_WORLD_FORMS.search(line.split("//", 1)[0]):
                faults.append(f"{rel}:{lineno}: {top}/ code may not use a form that reads the current "
                              "World; pass its component's world()")
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            inc_top = inc.split("/", 1)[0]
            if "/" in inc and inc_top in PROJECT_LAYERS and inc_top != top:
                ok = inc_top in ALLOWED[top] or (top == "variant" and inc.startswith(VARIANT_EXCEPTIONS))
                if not ok:
                    faults.append(f"{rel}:{lineno}: {top}/ may not include {inc}")
            if rel.startswith(EXEMPT_FROM_LIBRARY_RULE):
                continue
            for pattern, owner in LIBRARIES:
                if pattern.search(inc) and not rel.startswith(owner + "/"):
                    faults.append(f"{rel}:{lineno}: {inc} may be included only from {owner}/")
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s) break the layering", file=sys.stderr)
        return 1
    print("layering: every include follows the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
