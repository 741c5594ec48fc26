#!/usr/bin/env bash
# The packages of groups of packaging/packages.txt:
#   packages.sh list GROUP...       prints them, one a line
#   packages.sh missing GROUP...    prints those not installed yet
#   packages.sh install GROUP...    installs those not installed yet (with sudo when not root);
#                                   KELTO_PACKAGES_SKIP (blank-separated) names packages to leave out
set -euo pipefail
list=$(dirname "$0")/packages.txt

action=${1:-}
shift || true
[ -n "$action" ] && [ $# -gt 0 ] || { echo "usage: $0 list|missing|install GROUP..." >&2; exit 2; }

packages=()
for group in "$@"; do
  line=$(grep -E "^${group}:" "$list") || { echo "packages.sh: no group $group in $list" >&2; exit 2; }
  read -r -a words <<< "${line#*:}"
  for p in "${words[@]}"; do
    case " ${packages[*]} ${KELTO_PACKAGES_SKIP:-} " in *" $p "*) ;; *) packages+=("$p") ;; esac
  done
done

missing() {
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

case "$action" in
  list) printf '%s\n' "${packages[@]}" ;;
  missing) missing ;;
  install)
    mapfile -t todo < <(missing)
    [ ${#todo[@]} -eq 0 ] && exit 0
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "installing ${todo[*]}" >&2
    $sudo apt-get update >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${todo[@]}" >&2
    ;;
  *) echo "usage: $0 list|missing|install GROUP..." >&2; exit 2 ;;
esac
