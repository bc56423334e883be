#!/usr/bin/env bash
# Lists every include in src/ that crosses a layer boundary (docs/architecture.md) and exits
# non-zero when there is one. The build refuses such an include as well; this names them all
# at once, SDL's headers outside the two libraries that may see them included.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each layer may include besides itself (and the standard and third-party headers).
declare -A allowed=(
  [platform/core]=""
  [platform/media]="platform/core"
  [platform/ui]="platform/core platform/media"
  [platform/render]="platform/core platform/media platform/ui"
  [platform/devices]="platform/core platform/media"
  [recognition]=""
  [content]="recognition platform/core platform/media platform/ui platform/render platform/devices"
  [shell]="content platform/core platform/media platform/ui platform/render platform/devices"
  [arscenes]="content recognition platform/core platform/media platform/ui platform/render platform/devices"
  [activities]="arscenes content recognition platform/core platform/media platform/ui platform/render platform/devices"
  [examples]="activities arscenes content recognition platform/core platform/media platform/ui platform/render platform/devices"
  [host]="platform/core platform/media platform/ui platform/render platform/devices"
  [web]="host platform/core platform/media platform/ui platform/render platform/devices"
  [app]="examples activities arscenes shell content recognition host web platform/core platform/media platform/ui platform/render platform/devices"
)
# Only these see SDL.
sdl_layers=" platform/render host web "

layer_of() {  # a path below src/ -> its layer, in $layer
  if [[ $1 == platform/*/* ]]; then
    local rest=${1#platform/}
    layer=platform/${rest%%/*}
  else
    layer=${1%%/*}
  fi
}

crossings=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  layer_of "${file#src/}"
  from=$layer
  if [[ -z ${allowed[$from]+set} ]]; then
    echo "$file:$line: $from is no known layer"
    crossings=$((crossings + 1))
    continue
  fi
  if [[ $text =~ \#include[[:space:]]*\"([^\"]+)\" ]]; then
    target=${BASH_REMATCH[1]}
    if [[ $target == *..* ]]; then
      echo "$file:$line: $from includes \"$target\" by a relative path"
      crossings=$((crossings + 1))
      continue
    fi
    layer_of "$target"
    to=$layer
    [[ -n ${allowed[$to]+set} ]] || continue  # not a layer's header
    [[ $to == "$from" ]] && continue
    if [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "$file:$line: $from includes $to (\"$target\")"
      crossings=$((crossings + 1))
    fi
  elif [[ $text =~ \#include[[:space:]]*\<(SDL[^\>]*)\> ]]; then
    if [[ $sdl_layers != *" $from "* ]]; then
      echo "$file:$line: $from includes SDL (<${BASH_REMATCH[1]}>)"
      crossings=$((crossings + 1))
    fi
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' src --include='*.h' --include='*.cpp' --include='*.hpp' || true)

if ((crossings > 0)); then
  echo "layers: $crossings include(s) cross a layer boundary"
  exit 1
fi
echo "layers: no include crosses a layer boundary"
